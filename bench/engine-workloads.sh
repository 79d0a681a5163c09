#!/usr/bin/env bash
# engine-workloads.sh -- the PL/SQL engine (plsqlrun) against PostgreSQL 15's PL/pgSQL on the
# shared interpreter workloads, in one run on one machine.
#
# These machines are noisy, so a comparison only means something when both engines run in the
# same time window: every round times each workload with plsqlrun and then (or first, on even
# rounds, to cancel drift) runs the PL/pgSQL twins through the shared run-plpgsql.sh; medians of
# all timed runs of all rounds are compared. The engine is timed by plsqlrun --time (execution of
# the unit only, no process start-up); PL/pgSQL inside the server. Each engine run's checksum
# line is checked against the "Checksum:" header of its .plsql file.
#
# When plsqlrun offers them, the engine also runs with an idle debugger hook installed
# (--idle-debug-hook) and with a DBMS_DEBUG debugger attached whose only breakpoint is outside
# the workload (--attached-debugger). When lua5.4 is installed (or LUA names an interpreter),
# the workloads with a twin in bench/lua/ run there too, in the engine's rounds.
#
# usage: bench/engine-workloads.sh [--build-dir DIR] [--plsqlrun FILE] [--rounds N]
#                                  [--runs N] [--warmup N] [--workloads "a b ..."] [--no-pg]
#   --build-dir DIR   build tree to build plsqlrun in (default: <repo>/build-bench, configured
#                     as Release on first use); an existing tree is used as it is configured
#   --plsqlrun FILE   use this binary, build nothing
#   --rounds N        engine/PL/pgSQL alternations (default 3)
#   --runs N          timed runs per workload and round, each engine (default 5)
#   --warmup N        untimed runs before them (default 1)
#   --workloads LIST  subset, space separated (default: all but the ones needing tables)
#   --no-pg           engine only
# Environment: SHARED_BENCH_DIR (default <repo>/../shared/bench), LUA (default lua5.4), and
# run-plpgsql.sh's own knobs (PGBIN, PEER_DIR, PEER_PORT).

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SHARED_BENCH_DIR=${SHARED_BENCH_DIR:-$ROOT/../shared/bench}
BUILD_DIR=$ROOT/build-bench
PLSQLRUN=""
ROUNDS=3
RUNS=5
WARMUP=1
WITH_PG=1
# sql_select_into needs tables (CREATE TABLE/INSERT in its setup), which the engine does not
# run yet; add it here once the SQL layer lands.
WORKLOADS="int_loop num_loop string_build call_heavy collection exception_heavy"

die() { echo "engine-workloads: $*" >&2; exit 2; }
need_value() { [ $# -ge 2 ] || die "$1 needs a value"; }
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) need_value "$@"; BUILD_DIR=$2; shift 2 ;;
    --plsqlrun)  need_value "$@"; PLSQLRUN=$2; shift 2 ;;
    --rounds)    need_value "$@"; ROUNDS=$2; shift 2 ;;
    --runs)      need_value "$@"; RUNS=$2; shift 2 ;;
    --warmup)    need_value "$@"; WARMUP=$2; shift 2 ;;
    --workloads) need_value "$@"; WORKLOADS=$2; shift 2 ;;
    --no-pg)     WITH_PG=0; shift ;;
    -h|--help)   sed -n '2,/^$/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) die "unknown argument '$1' (see --help)" ;;
  esac
done
for v in "$ROUNDS" "$RUNS" "$WARMUP"; do
  case $v in ''|*[!0-9]*) die "rounds, runs and warmup must be whole numbers" ;; esac
done
[ "$ROUNDS" -ge 1 ] && [ "$RUNS" -ge 1 ] || die "rounds and runs must be at least 1"
[ -d "$SHARED_BENCH_DIR" ] || die "no workload folder $SHARED_BENCH_DIR (set SHARED_BENCH_DIR)"
SHARED_BENCH_DIR=$(cd "$SHARED_BENCH_DIR" && pwd)

# ------------------------------------------------------------------ plsqlrun ---
if [ -z "$PLSQLRUN" ]; then
  echo "# building plsqlrun in $BUILD_DIR" >&2
  mkdir -p "$BUILD_DIR"
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    # GCC 12 at -O3 warns falsely (-Wrestrict) inside <string>; warnings do not fail this build.
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUVO_WERROR=OFF \
      >"$BUILD_DIR/bench-build.log" 2>&1 \
      || { cat "$BUILD_DIR/bench-build.log" >&2; die "configuring $BUILD_DIR failed"; }
  fi
  ninja -C "$BUILD_DIR" plsqlrun >"$BUILD_DIR/bench-build.log" 2>&1 \
    || { tail -n 40 "$BUILD_DIR/bench-build.log" >&2; die "building plsqlrun failed"; }
  PLSQLRUN=$BUILD_DIR/bin/plsqlrun
fi
[ -x "$PLSQLRUN" ] || die "no plsqlrun at $PLSQLRUN"

# The debugger's costs are measured only when plsqlrun can set the debugger up.
HOOK_FLAG="" DEBUGGER_FLAG=""
help_text=$("$PLSQLRUN" --help 2>&1 || true)
case $help_text in *--idle-debug-hook*) HOOK_FLAG=--idle-debug-hook ;; esac
case $help_text in *--attached-debugger*) DEBUGGER_FLAG=--attached-debugger ;; esac
LUA=${LUA:-lua5.4}
command -v "$LUA" >/dev/null 2>&1 || LUA=""
LUA_DIR=$ROOT/bench/lua
VARIANTS="plain${HOOK_FLAG:+ hook}${DEBUGGER_FLAG:+ debugger}${LUA:+ lua}"

TMPD=$(mktemp -d)
PG_STARTED_HERE=0
PEER_DIR=${PEER_DIR:-/tmp/pgbench-peer}
PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
as_pg() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  if [ "$PG_STARTED_HERE" = 1 ]; then
    as_pg "$PGBIN/pg_ctl" -D "$PEER_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$TMPD"
}
trap cleanup EXIT

# header VALUE of "-- Name: VALUE" in a workload file
header_value() { sed -n "s/^-- *$2 *: *\([^ ]*\).*/\1/p" "$1" | head -n1; }

declare -A N CHECKSUM
for w in $WORKLOADS; do
  f=$SHARED_BENCH_DIR/$w.plsql
  [ -f "$f" ] || die "missing workload $f"
  N[$w]=$(header_value "$f" N)
  CHECKSUM[$w]=$(header_value "$f" Checksum)
  [ -n "${N[$w]}" ] && [ -n "${CHECKSUM[$w]}" ] || die "$f lacks its N or Checksum header"
done

# One engine run: appends "workload variant ns checksum_ok cpu_ns" to $TMPD/engine for timed
# runs. The workload's own timed block is its last unit, after any untimed setup units. A Lua
# twin reports only the CPU time of its loop, which stands in for both.
engine_run() {  # workload variant(plain|hook|debugger|lua) timed(0|1)
  local w=$1 variant=$2 timed=$3 out err ns ok cpu
  local -a cmd=("$PLSQLRUN" --time)
  case $variant in
    hook) cmd+=("$HOOK_FLAG") ;;
    debugger) cmd+=("$DEBUGGER_FLAG") ;;
    lua) cmd=("$LUA" "$LUA_DIR/$w.lua" "${N[$w]}") ;;
  esac
  [ "$variant" = lua ] || cmd+=("$SHARED_BENCH_DIR/$w.plsql")
  out=$TMPD/out err=$TMPD/err
  if ! "${cmd[@]}" >"$out" 2>"$err"; then
    echo "engine-workloads: $variant run failed on $w:" >&2
    head -n 20 "$out" "$err" >&2
    ns=0 cpu=0
  else
    cpu=$(sed -n 's/^cpu_ns=\([0-9][0-9]*\)$/\1/p' "$err" | tail -n1)
    ns=$(sed -n 's/^elapsed_ns=\([0-9][0-9]*\)$/\1/p' "$err" | tail -n1)
    [ "$variant" != lua ] || ns=$cpu
    [ -n "$ns" ] || { echo "engine-workloads: no elapsed_ns from the $variant run of $w" >&2; ns=0; }
    [ -n "$cpu" ] || cpu=0
  fi
  if grep -qx "checksum=${CHECKSUM[$w]}" "$out"; then ok=yes; else ok=NO; fi
  if [ "$timed" = 1 ]; then echo "$w $variant $ns $ok $cpu" >>"$TMPD/engine"; fi
}

engine_round() {
  local w variant i
  for w in $WORKLOADS; do
    for variant in $VARIANTS; do
      [ "$variant" != lua ] || [ -f "$LUA_DIR/$w.lua" ] || continue
      for i in $(seq 1 "$WARMUP"); do engine_run "$w" "$variant" 0; done
      for i in $(seq 1 "$RUNS"); do engine_run "$w" "$variant" 1; done
    done
  done
}

pg_round() {
  # The first call starts the private cluster and leaves it running for the later rounds.
  if [ ! -f "$TMPD/pg-up" ]; then
    if ! as_pg "$PGBIN/pg_ctl" -D "$PEER_DIR/data" status >/dev/null 2>&1; then
      PG_STARTED_HERE=1
    fi
    touch "$TMPD/pg-up"
  fi
  ROUNDS=1 RUNS=$RUNS WARMUP=$WARMUP WORKLOADS=$WORKLOADS KEEP_RUNNING=1 \
  RAW_CSV=$TMPD/pg.csv PEER_DIR=$PEER_DIR PGBIN=$PGBIN \
    "$SHARED_BENCH_DIR/run-plpgsql.sh" >"$TMPD/pg.log" 2>&1 \
    || { cat "$TMPD/pg.log" >&2; die "run-plpgsql.sh failed"; }
}

echo "# PL/SQL engine vs PL/pgSQL -- $(date -u '+%Y-%m-%d %H:%M:%S UTC')"
echo "# plsqlrun: $PLSQLRUN${LUA:+; Lua: $($LUA -v 2>&1 | cut -d' ' -f1-2)}"
echo "# load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# host: nproc=$(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "# per round and engine: $WARMUP warm-up + $RUNS timed runs per workload; rounds: $ROUNDS"
for r in $(seq 1 "$ROUNDS"); do
  echo "# round $r of $ROUNDS ($(date -u +%H:%M:%S) UTC)" >&2
  if [ "$WITH_PG" = 1 ] && [ $((r % 2)) = 0 ]; then pg_round; fi
  engine_round
  if [ "$WITH_PG" = 1 ] && [ $((r % 2)) = 1 ]; then pg_round; fi
done

# ------------------------------------------------------------------- table ---
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2] + v[NR/2+1]) / 2 }'; }
# ns per iteration of a variant's runs of a workload (wall clock, or CPU time with column 5),
# "-" when it did not run
variant_ns() {  # workload variant n [column]
  local t
  t=$(awk -v w="$1" -v v="$2" -v c="${4:-3}" '$1 == w && $2 == v && $c > 0 { print $c }' "$TMPD/engine" | median)
  if [ -z "$t" ]; then echo "-"; else awk -v t="$t" -v n="$3" 'BEGIN { printf "%.1f", t / n }'; fi
}
# a / b to two places, "-" when either is missing
factor() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "-" && b != "-" && b > 0) printf "%.2f", a / b; else print "-" }'; }

echo
printf '%-16s %10s %12s %12s %7s' workload N "engine ns/it" "PL/pgSQL" ratio
[ -n "$HOOK_FLAG" ] && printf ' %12s %7s' "hook ns/it" "hook x"
[ -n "$DEBUGGER_FLAG" ] && printf ' %12s %7s' "dbg ns/it" "dbg x"
[ -n "$LUA" ] && printf ' %12s %12s %7s' "cpu ns/it" "Lua cpu" "vs Lua"
printf '  %s\n' "checksum"
status=0
for w in $WORKLOADS; do
  n=${N[$w]}
  eng_ns=$(variant_ns "$w" plain "$n")
  pg_ns="-" ratio="-"
  if [ "$WITH_PG" = 1 ]; then
    pg=$(awk -F, -v w="$w" '$3 == w && $6 == "timed" { print $7 }' "$TMPD/pg.csv" | median)
    if [ -n "$pg" ]; then
      pg_ns=$(awk -v s="$pg" -v n="$n" 'BEGIN { printf "%.1f", s * 1e9 / n }')
      ratio=$(factor "$eng_ns" "$pg_ns")
    fi
  fi
  if awk -v w="$w" '$1 == w && $4 != "yes" { bad = 1 } END { exit !bad }' "$TMPD/engine"; then
    ck="WRONG (expected ${CHECKSUM[$w]})"
    status=1
  else
    ck="ok"
  fi
  printf '%-16s %10s %12s %12s %7s' "$w" "$n" "$eng_ns" "$pg_ns" "$ratio"
  for variant in hook debugger lua; do
    case $variant in
      hook) [ -n "$HOOK_FLAG" ] || continue ;;
      debugger) [ -n "$DEBUGGER_FLAG" ] || continue ;;
      lua) [ -n "$LUA" ] || continue ;;
    esac
    v_ns=$(variant_ns "$w" "$variant" "$n")
    if [ "$variant" = lua ]; then
      # Lua's loop is timed in CPU time: compare the engine's CPU time with it.
      eng_cpu=$(variant_ns "$w" plain "$n" 5)
      printf ' %12s %12s %7s' "$eng_cpu" "$v_ns" "$(factor "$eng_cpu" "$v_ns")"
      continue
    fi
    printf ' %12s %7s' "$v_ns" "$(factor "$v_ns" "$eng_ns")"
  done
  printf '  %s\n' "$ck"
done
echo
echo "# load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "# ns/it = median over all timed runs of all rounds / N; ratio = engine / PL/pgSQL (target <= 0.3)"
case " $WORKLOADS " in
  *" sql_select_into "*) ;;
  *) echo "# not run: sql_select_into (needs tables; the engine has no SQL layer yet)" ;;
esac
if [ -n "$HOOK_FLAG" ]; then
  echo "# hook x = engine with an idle debugger hook installed / without (target <= 1.2)"
else
  echo "# no idle-debugger-hook column: plsqlrun has no option to install one"
fi
if [ -n "$DEBUGGER_FLAG" ]; then
  echo "# dbg x = engine with a debugger attached, breakpoint elsewhere / without (target <= 1.3 on int_loop)"
fi
if [ -n "$LUA" ]; then
  echo "# cpu ns/it = the engine's CPU time; vs Lua = that / Lua 5.4's CPU time on the twins in bench/lua"
  echo "#   (target <= 1.5 on int_loop, call_heavy)"
else
  echo "# no Lua column: no lua5.4 (apt-get install lua5.4, or set LUA)"
fi
exit $status
