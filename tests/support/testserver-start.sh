#!/usr/bin/env bash
# Starts a private PostgreSQL cluster for the test suite: made with initdb in a fresh temporary folder,
# reached only through a Unix socket in that folder (no network listener) on a free port. Writes the
# connection details to the file given as the first argument, as lines "host=", "port=", "user=",
# "pid=" and "folder=", which the tests and the cleanup read.
#   testserver-start.sh FILE [KEPT]
# With KEPT (a folder), the cluster's data live in KEPT/data, made there when missing and left in place
# by testserver-stop.sh, so that the databases of one run are there again at the next; the socket
# still lives in a fresh temporary folder, which the cleanup removes.
set -euo pipefail
details="$1"
kept="${2:-}"
bin=""
for candidate in /usr/lib/postgresql/*/bin; do
    [[ -x "$candidate/initdb" ]] && bin="$candidate"
done
if [[ -z "$bin" ]]; then
    echo "PostgreSQL is not installed (Debian package postgresql); run tools/setup --test." >&2
    exit 1
fi

# initdb refuses to run as root: the cluster then belongs to the unprivileged postgres user.
as_owner=()
folder=$(mktemp -d /tmp/checkwright-pg.XXXXXX)
data="$folder/data"
if [[ -n "$kept" ]]; then
    mkdir -p "$kept"
    data="$(cd "$kept" && pwd)/data"
fi
if [[ $(id -u) -eq 0 ]]; then
    chown postgres "$folder"
    [[ -n "$kept" ]] && chown postgres "$kept"
    as_owner=(runuser -u postgres --)
fi
if [[ -f "$data/postmaster.pid" ]] && kill -0 "$(head -1 "$data/postmaster.pid")" 2>/dev/null; then
    rmdir "$folder"
    echo "A PostgreSQL server (pid $(head -1 "$data/postmaster.pid")) already runs on $data; stop it" \
        "first (pg_ctl -D $data stop)." >&2
    exit 1
fi

free_port() {
    local port
    for port in $(shuf -i 20000-60000 -n 50); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && [[ ! -e "$folder/.s.PGSQL.$port" ]]; then
            echo "$port"
            return
        fi
    done
    echo 54329
}
port=$(free_port)

if [[ ! -f "$data/PG_VERSION" ]]; then
    LC_ALL=C "${as_owner[@]}" "$bin/initdb" -D "$data" -A trust -U checkwright -E UTF8 --locale=C \
        >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
fi
LC_ALL=C "${as_owner[@]}" "$bin/pg_ctl" -D "$data" -l "$folder/log" -w \
    -o "-k $folder -p $port -c listen_addresses='' -c max_connections=200 -c fsync=off" start >/dev/null ||
    { cat "$folder/log" >&2; exit 1; }
pid=$(head -1 "$data/postmaster.pid")
mkdir -p "$(dirname "$details")"
printf 'host=%s\nport=%s\nuser=checkwright\npid=%s\nfolder=%s\n' "$folder" "$port" "$pid" "$folder" >"$details"
echo "PostgreSQL test server pid $pid on socket $folder port $port"
