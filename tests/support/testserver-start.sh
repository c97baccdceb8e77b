#!/usr/bin/env bash
# Starts a private PostgreSQL cluster for the test suite: made with initdb in a fresh temporary folder,
# reached only through a Unix socket in that folder (no network listener) on a free port. Writes the
# connection details to the file given as the first argument, as lines "host=", "port=", "user=",
# "pid=" and "folder=", which the tests and the cleanup read.
#   testserver-start.sh FILE
set -euo pipefail
details="$1"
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
if [[ $(id -u) -eq 0 ]]; then
    chown postgres "$folder"
    as_owner=(runuser -u postgres --)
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

LC_ALL=C "${as_owner[@]}" "$bin/initdb" -D "$folder/data" -A trust -U checkwright -E UTF8 --locale=C \
    >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
LC_ALL=C "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/log" -w \
    -o "-k $folder -p $port -c listen_addresses='' -c max_connections=200 -c fsync=off" start >/dev/null ||
    { cat "$folder/log" >&2; exit 1; }
pid=$(head -1 "$folder/data/postmaster.pid")
mkdir -p "$(dirname "$details")"
printf 'host=%s\nport=%s\nuser=checkwright\npid=%s\nfolder=%s\n' "$folder" "$port" "$pid" "$folder" >"$details"
echo "PostgreSQL test server pid $pid on socket $folder port $port"
