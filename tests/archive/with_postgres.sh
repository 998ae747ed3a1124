#!/usr/bin/env bash
# with_postgres.sh COMMAND [ARGS...]
#
# Runs COMMAND with a private PostgreSQL server of its own: a new cluster
# (initdb) in a temporary folder, listening on 127.0.0.1 at a free port and
# on a socket in that folder, with the role and database velomir_test
# (trust authentication, local connections only). COMMAND finds the libpq
# connection string in VELOMIR_TEST_POSTGRES. The server is stopped and
# its folder removed at the end, also when COMMAND fails or the script is
# interrupted.
#
# PostgreSQL refuses to run as root: run as root, the script runs the
# server as the system user `postgres` (made by Debian's postgresql
# package, which scripts/install-deps.sh installs); otherwise as the user
# who runs it. The server is the newest /usr/lib/postgresql/*/bin.
#
# Exit status: COMMAND's; 1 when no server could be started (its log is
# printed).
set -u

if [ $# -eq 0 ]; then
  echo "usage: with_postgres.sh COMMAND [ARGS...]" >&2
  exit 2
fi

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "with_postgres.sh: PostgreSQL is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

folder=$(mktemp -d /tmp/velomir-postgres.XXXXXX)
started=""

if [ "$(id -u)" -eq 0 ]; then
  server_user=(setpriv --reuid=postgres --regid=postgres --init-groups --)
else
  server_user=()
fi
as_server() {
  "${server_user[@]}" "$@"
}

stop_server() {
  if [ -n "$started" ]; then
    as_server "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1
    started=""
  fi
  rm -rf "$folder"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ "$(id -u)" -eq 0 ]; then
  chown postgres:postgres "$folder"
fi
chmod 700 "$folder"

if ! as_server "$bin/initdb" -D "$folder/data" -U velomir_admin --auth=trust -E UTF8 \
    --no-locale >"$folder/initdb.log" 2>&1; then
  echo "with_postgres.sh: initdb failed:" >&2
  cat "$folder/initdb.log" >&2
  exit 1
fi

# A free port: the kernel's choice for a socket bound to port 0. Another
# program may take it before the server does, so a failed start tries again.
for _ in 1 2 3 4 5; do
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  start_command="${server_user[*]} $bin/pg_ctl -D $folder/data -l $folder/server.log -w -t 60 \
-o '-p $port -k $folder -c listen_addresses=127.0.0.1 -c fsync=off' start"
  if sh -c "$start_command" >/dev/null 2>&1; then
    started=yes
    break
  fi
done
if [ -z "$started" ]; then
  echo "with_postgres.sh: the server did not start; its log:" >&2
  cat "$folder/server.log" >&2
  exit 1
fi

admin=(-h "$folder" -p "$port" -U velomir_admin)
if ! as_server "$bin/createuser" "${admin[@]}" velomir_test ||
   ! as_server "$bin/createdb" "${admin[@]}" -O velomir_test velomir_test; then
  echo "with_postgres.sh: the test role or database could not be made" >&2
  exit 1
fi

export VELOMIR_TEST_POSTGRES_START="$start_command >/dev/null"
export VELOMIR_TEST_POSTGRES_STOP="${server_user[*]} $bin/pg_ctl -D $folder/data -m immediate -w stop >/dev/null"
export VELOMIR_TEST_POSTGRES="host=127.0.0.1 port=$port user=velomir_test dbname=velomir_test sslmode=disable"
"$@"
status=$?
if [ $status -ne 0 ] && [ -s "$folder/server.log" ]; then
  echo "with_postgres.sh: the command failed ($status); server log:" >&2
  tail -n 30 "$folder/server.log" >&2
fi
exit $status
