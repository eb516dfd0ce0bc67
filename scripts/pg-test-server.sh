#!/usr/bin/env bash
# A throwaway PostgreSQL 15 server for the tests: its own folder under /tmp, a Unix socket there and
# no TCP port, started as the postgres user when run as root.
#   pg-test-server.sh start STATE   starts it; STATE/address gets its connection URI (superuser
#                                   postgres, database postgres); on failure STATE/failure gets why
#   pg-test-server.sh start STATE ADDRESS NETWORK
#                                   the same, also listening on TCP at ADDRESS, where clients from
#                                   NETWORK (address/prefix) are trusted
#   pg-test-server.sh stop STATE    stops it and removes its folder
set -uo pipefail

bin=/usr/lib/postgresql/15/bin
command=${1:-}
state=${2:-}
listen=${3:-}
clients=${4:-}
if [ -z "$command" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE-FOLDER" >&2
  exit 2
fi

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [ -f "$state/folder" ]; then
    local folder
    folder=$(cat "$state/folder")
    if [ -d "$folder/data" ]; then
      as_server_user "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1
    fi
    case "$folder" in
      /tmp/korvelant-pg.*) rm -rf "$folder" ;;
    esac
  fi
  rm -f "$state/folder" "$state/address" "$state/failure"
}

fail() {
  echo "$1" >"$state/failure"
  echo "PostgreSQL test server did not start: $1" >&2
  exit 1
}

case "$command" in
  stop)
    stop
    exit 0
    ;;
  start)
    mkdir -p "$state"
    stop
    [ -x "$bin/initdb" ] || fail "$bin/initdb not found (Debian package postgresql-15)"
    if [ "$(id -u)" -eq 0 ] && ! id postgres >/dev/null 2>&1; then
      fail "no postgres system user to run the server as"
    fi
    folder=$(mktemp -d /tmp/korvelant-pg.XXXXXX) || fail "no temporary folder"
    echo "$folder" >"$state/folder"
    chmod 700 "$folder"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$folder"
    fi
    if ! as_server_user "$bin/initdb" -D "$folder/data" -U postgres --auth=trust --encoding=UTF8 \
      --locale=C.UTF-8 >"$folder/initdb.log" 2>&1; then
      fail "initdb failed: $(tail -n 5 "$folder/initdb.log" | tr '\n' ' ')"
    fi
    # Members of parolali sign in with a password, from the client library's password file; everyone
    # else on the socket is trusted.
    printf 'local all +parolali scram-sha-256\nlocal all all trust\n' >"$folder/data/pg_hba.conf"
    if [ -n "$clients" ]; then
      printf 'host all all %s trust\n' "$clients" >>"$folder/data/pg_hba.conf"
    fi
    if ! as_server_user "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
      -o "-c listen_addresses='$listen' -c unix_socket_directories='$folder' -c fsync=off -c max_connections=200" \
      start >"$folder/pg_ctl.log" 2>&1; then
      fail "pg_ctl start failed: $(tail -n 5 "$folder/server.log" 2>/dev/null | tr '\n' ' ')"
    fi
    if ! "$bin/psql" -X -q -h "$folder" -U postgres -d postgres -c "CREATE ROLE parolali NOLOGIN" \
      >"$folder/role.log" 2>&1; then
      fail "the role for password sign-ins could not be made: $(cat "$folder/role.log")"
    fi
    # root reaches the socket through the folder; nobody else can.
    echo "postgresql://postgres@/postgres?host=$folder" >"$state/address"
    echo "PostgreSQL test server at $folder"
    ;;
  *)
    echo "usage: $0 start|stop STATE-FOLDER" >&2
    exit 2
    ;;
esac
