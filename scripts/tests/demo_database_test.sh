#!/usr/bin/env bash
# scripts/demo-database.sh against a real ruvodb that already serves the demo database: a wrong
# password is refused at once with a plain message and changes nothing (no second server, the
# running server's log untouched); the right one, handed over in the environment, loads the demo
# schema. Usage: demo_database_test.sh BIN_DIR (the folder of ruvodb and ruvosql).
set -euo pipefail
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/ruvo-demo-db-test-XXXXXX)
server=
cleanup() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export RUVODB_RUNTIME_DIR=$work/run RUVO_BIN=$bin RUVO_DEMO_DATA=$work/demo-db RUVO_SERVICE=DEMOTEST
mkdir -m 700 "$RUVODB_RUNTIME_DIR"
RUVODB_PASSWORD=right "$bin/ruvodb" --data "$RUVO_DEMO_DATA" --init >/dev/null
echo "log of the running server" >"$RUVO_DEMO_DATA.log"
"$bin/ruvodb" --data "$RUVO_DEMO_DATA" --service DEMOTEST >>"$RUVO_DEMO_DATA.log" 2>&1 &
server=$!
for _ in $(seq 600); do [ -S "$RUVODB_RUNTIME_DIR/DEMOTEST.sock" ] && break; sleep 0.1; done
[ -S "$RUVODB_RUNTIME_DIR/DEMOTEST.sock" ] || fail "ruvodb did not start"
log_before=$(cat "$RUVO_DEMO_DATA.log")

status=0
output=$(RUVO_DEMO_PASSWORD=wrong bash "$here/../demo-database.sh" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "a refused password ended in success: $output"
case "$output" in
  *"the demo database (DEMOTEST) refused the password of SYSTEM"*"Nothing was changed."*) ;;
  *) fail "no plain refusal: $output" ;;
esac
log_kept() {
  case "$(cat "$RUVO_DEMO_DATA.log")" in "$log_before"*) ;; *) return 1 ;; esac
  ! grep -q "already served" "$RUVO_DEMO_DATA.log"
}
log_kept || fail "the running server's log was cut or a second server started: $(cat "$RUVO_DEMO_DATA.log")"
[ ! -e "$RUVO_DEMO_DATA/demo-schema-loaded" ] || fail "the schema was loaded with a refused password"
kill -0 "$server" || fail "the running server is gone"

output=$(RUVO_DEMO_PASSWORD=right bash "$here/../demo-database.sh" 2>&1) || fail "the right password failed: $output"
[ -e "$RUVO_DEMO_DATA/demo-schema-loaded" ] || fail "the demo schema was not loaded: $output"
log_kept || fail "a second server was started: $(cat "$RUVO_DEMO_DATA.log")"
echo "demo database script: ok"
