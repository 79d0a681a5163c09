#!/usr/bin/env bash
# Sets up the machine, builds RUVO, prepares the embedded database with the demo schema and opens
# the debugger on the demo script, so that F5 starts debugging at once.
#
# Settings (environment):
#   RUVO_DEMO_PASSWORD  password of the database account SYSTEM of the demo (default: ruvo-demo)
#   RUVO_DEMO_DATA      data directory of the demo database (default: ~/.local/share/ruvo/demo-db)
#   RUVO_SERVICE        service name of the demo database (default: ORCL)
# scripts/demo-database.sh, which prepares the database, reads them too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
password=${RUVO_DEMO_PASSWORD:-ruvo-demo}
service=${RUVO_SERVICE:-ORCL}
bin=$root/build/bin

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

RUVO_BIN=$bin bash scripts/demo-database.sh

# TOVRA takes the password from its environment, where other local users cannot read it.
export TOVRA_DBPWD=$password
exec "$bin/TOVRA" DBUSER=SYSTEM "DBID=$service" "SCRIPT=$root/docs/demo/debug_script.sql"
