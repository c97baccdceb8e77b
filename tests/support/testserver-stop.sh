#!/usr/bin/env bash
# Stops the private PostgreSQL cluster that testserver-start.sh started, by its pid, and removes its
# temporary folder and the details file; the data of a cluster kept in a folder of its own stay there.
#   testserver-stop.sh FILE
set -uo pipefail
details="$1"
[[ -f "$details" ]] || exit 0
pid=$(sed -n 's/^pid=//p' "$details")
folder=$(sed -n 's/^folder=//p' "$details")
if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill -INT "$pid" # a fast shutdown: open sessions end at once
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
fi
[[ -n "$folder" && "$folder" == /tmp/checkwright-pg.* ]] && rm -rf "$folder"
rm -f "$details"
