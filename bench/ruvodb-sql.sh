#!/usr/bin/env bash
# ruvodb-sql.sh -- ruvodb against PostgreSQL 15 on the client round trip and on a SQL workload of
# the shared benchmark folder (default sql_select_into), in one run on one machine.
#
# The PostgreSQL side is the private cluster of ../shared/bench/run-plpgsql.sh (started here when
# it is not running, with the workload's .plpgsql file loaded, and stopped again at the end); the
# ruvodb side is a fresh server in a temporary folder started by ruvodb_sql_bench itself.
#
# usage: bench/ruvodb-sql.sh --bench FILE --ruvodb FILE [--samples N] [--rounds N] [--runs N]
#                            [--workload NAME] [--workload-dir DIR]
#   --bench FILE     the ruvodb_sql_bench program (built with -DRUVO_BUILD_BENCH=ON)
#   --ruvodb FILE    the ruvodb program
#   --samples N      round trips per engine and round (default 2000)
#   --rounds N       alternations between the engines (default 5)
#   --runs N         workload runs per engine and round (default 3)
#   --workload-dir DIR  take NAME.plsql and NAME.plpgsql from DIR (bench/sql holds the project's
#                    own, sql_merge_analytic) instead of the shared benchmark folder
# Environment: SHARED_BENCH_DIR (default <repo>/../shared/bench); PGBIN, PEER_DIR, PEER_PORT as
# for run-plpgsql.sh.

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SHARED_BENCH_DIR=${SHARED_BENCH_DIR:-$ROOT/../shared/bench}
PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
PEER_DIR=${PEER_DIR:-/tmp/pgbench-peer}
PEER_PORT=${PEER_PORT:-54329}
BENCH="" RUVODB="" WORKLOAD=sql_select_into WORKLOAD_DIR=""
EXTRA=()

die() { echo "ruvodb-sql: $*" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --bench) [ $# -ge 2 ] || die "$1 needs a value"; BENCH=$2; shift 2 ;;
    --ruvodb) [ $# -ge 2 ] || die "$1 needs a value"; RUVODB=$2; shift 2 ;;
    --workload) [ $# -ge 2 ] || die "$1 needs a value"; WORKLOAD=$2; shift 2 ;;
    --workload-dir) [ $# -ge 2 ] || die "$1 needs a value"; WORKLOAD_DIR=$2; shift 2 ;;
    --samples|--rounds|--runs) [ $# -ge 2 ] || die "$1 needs a value"; EXTRA+=("$1" "$2"); shift 2 ;;
    -h|--help) sed -n '2,/^$/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) die "unknown argument '$1' (see --help)" ;;
  esac
done
[ -x "$BENCH" ] || die "no benchmark program (--bench)"
[ -x "$RUVODB" ] || die "no ruvodb program (--ruvodb)"
# A workload of another folder runs beside the shared script: both are linked into one folder,
# which run-plpgsql.sh takes for its own.
if [ -n "$WORKLOAD_DIR" ]; then
  WORKLOAD_DIR=$(cd "$WORKLOAD_DIR" && pwd)
  [ -f "$WORKLOAD_DIR/$WORKLOAD.plpgsql" ] || die "no $WORKLOAD_DIR/$WORKLOAD.plpgsql"
  LINKED=$(mktemp -d)
  chmod 755 "$LINKED"  # the cluster's own user reads the twin through it
  for f in "$SHARED_BENCH_DIR"/*.sh "$SHARED_BENCH_DIR"/*.py; do ln -s "$f" "$LINKED/"; done
  ln -s "$WORKLOAD_DIR/$WORKLOAD.plsql" "$WORKLOAD_DIR/$WORKLOAD.plpgsql" "$LINKED/"
  SHARED_BENCH_DIR=$LINKED
fi
[ -f "$SHARED_BENCH_DIR/$WORKLOAD.plpgsql" ] || die "no $SHARED_BENCH_DIR/$WORKLOAD.plpgsql"

as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
STARTED_HERE=0
if ! as_pg "$PGBIN/pg_ctl" -D "$PEER_DIR/data" status >/dev/null 2>&1; then STARTED_HERE=1; fi
cleanup() {
  if [ -n "$WORKLOAD_DIR" ]; then rm -rf "$SHARED_BENCH_DIR"; fi
  if [ "$STARTED_HERE" = 1 ]; then
    as_pg "$PGBIN/pg_ctl" -D "$PEER_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT

# One quick pass of the shared script creates the cluster and database and loads the twin.
LOG=$(mktemp)
WORKLOADS=$WORKLOAD ROUNDS=1 RUNS=1 WARMUP=0 KEEP_RUNNING=1 PEER_DIR=$PEER_DIR PEER_PORT=$PEER_PORT PGBIN=$PGBIN \
  "$SHARED_BENCH_DIR/run-plpgsql.sh" >"$LOG" 2>&1 || { cat "$LOG" >&2; rm -f "$LOG"; die "run-plpgsql.sh failed"; }
rm -f "$LOG"

echo "# ruvodb vs PostgreSQL $("$PGBIN/postgres" --version | awk '{ print $3 }') -- $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "# host: nproc=$(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
"$BENCH" --ruvodb "$RUVODB" --pg "host=$PEER_DIR port=$PEER_PORT dbname=peerbench user=postgres" \
  --workloads "$SHARED_BENCH_DIR" --workload "$WORKLOAD" "${EXTRA[@]}"
