#!/usr/bin/env bash
# Makes the demo database ready for the debugger: creates its data directory on the first run,
# starts its server unless one already serves it, and loads the demo schema once. Called by run.sh
# after the build; it never changes a database that refuses the password.
#
# Settings (environment), as for run.sh:
#   RUVO_DEMO_PASSWORD  password of the database account SYSTEM (default: ruvo-demo)
#   RUVO_DEMO_DATA      data directory (default: ~/.local/share/ruvo/demo-db); the server's log is
#                       written beside it, to <RUVO_DEMO_DATA>.log
#   RUVO_SERVICE        service name (default: ORCL)
#   RUVO_BIN            folder of ruvodb and ruvosql (default: build/bin of this checkout)
# Passwords travel in the environment, never on a command line (which every local user can read).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
password=${RUVO_DEMO_PASSWORD:-ruvo-demo}
data=${RUVO_DEMO_DATA:-$HOME/.local/share/ruvo/demo-db}
service=${RUVO_SERVICE:-ORCL}
bin=${RUVO_BIN:-$root/build/bin}

# The number of the error with which the demo database refuses a session ("ORA-12541" when no
# server listens, "ORA-01017" for a wrong password), empty when the logon succeeds.
logon_refusal() {
  RUVOSQL_PASSWORD=$password "$bin/ruvosql" -S "system@$service" </dev/null 2>&1 | grep -o -m 1 'ORA-[0-9]*' || true
}

refused() {
  case "$1" in
    ORA-01017) echo "demo-database.sh: the demo database ($service) refused the password of SYSTEM;" \
                    "set RUVO_DEMO_PASSWORD to the password it was created with. Nothing was changed." >&2 ;;
    *) echo "demo-database.sh: the demo database ($service) refused the logon with $1." >&2 ;;
  esac
  exit 1
}

if [ ! -d "$data" ]; then
  mkdir -p "$(dirname "$data")"
  RUVODB_PASSWORD=$password "$bin/ruvodb" --data "$data" --init
fi

# The server keeps running after the debugger closes; the next run finds it by logging on.
refusal=$(logon_refusal)
if [ "$refusal" = ORA-12541 ]; then
  nohup "$bin/ruvodb" --data "$data" --service "$service" >>"$data.log" 2>&1 &
  server=$!
  for _ in $(seq 300); do
    refusal=$(logon_refusal)
    [ "$refusal" = ORA-12541 ] || break
    if ! kill -0 "$server" 2>/dev/null; then
      echo "demo-database.sh: the demo database did not start; see $data.log" >&2
      exit 1
    fi
    sleep 0.1
  done
fi
[ -z "$refusal" ] || refused "$refusal"

if [ ! -e "$data/demo-schema-loaded" ]; then
  if RUVOSQL_PASSWORD=$password "$bin/ruvosql" "system@$service" "@$root/docs/demo/demo_schema.sql"; then
    touch "$data/demo-schema-loaded"
  else
    echo "demo-database.sh: the demo schema did not load completely (see above); opening the debugger anyway" >&2
  fi
fi
