#!/usr/bin/env bash
# Sets up the machine, builds RUVO, prepares the embedded database with the demo schema and opens
# the debugger on the demo script, so that F5 starts debugging at once.
#
# Settings (environment):
#   RUVO_DEMO_PASSWORD  password of the database account SYSTEM of the demo (default: ruvo-demo)
#   RUVO_DEMO_DATA      data directory of the demo database (default: ~/.local/share/ruvo/demo-db)
#   RUVO_SERVICE        service name of the demo database (default: ORCL)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
password=${RUVO_DEMO_PASSWORD:-ruvo-demo}
data=${RUVO_DEMO_DATA:-$HOME/.local/share/ruvo/demo-db}
service=${RUVO_SERVICE:-ORCL}
bin=$root/build/bin

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ ! -d "$data" ]; then
  mkdir -p "$(dirname "$data")"
  RUVODB_PASSWORD=$password "$bin/ruvodb" --data "$data" --init
fi

# The server keeps running after the debugger closes; a second start finds it by its lock.
if ! "$bin/ruvosql" -S "system/$password@$service" </dev/null >/dev/null 2>&1; then
  nohup "$bin/ruvodb" --data "$data" --service "$service" >"$data.log" 2>&1 &
  for _ in $(seq 50); do
    "$bin/ruvosql" -S "system/$password@$service" </dev/null >/dev/null 2>&1 && break
    sleep 0.1
  done
fi

if [ ! -e "$data/demo-schema-loaded" ]; then
  if "$bin/ruvosql" "system/$password@$service" "@$root/docs/demo/demo_schema.sql"; then
    touch "$data/demo-schema-loaded"
  else
    echo "run.sh: the demo schema did not load completely (see above); opening the debugger anyway" >&2
  fi
fi

exec "$bin/TOVRA" DBUSER=SYSTEM "DBPWD=$password" "DBID=$service" "SCRIPT=$root/docs/demo/debug_script.sql"
