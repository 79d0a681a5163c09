#!/usr/bin/env bash
# debug-run.sh -- how quickly the debugger answers the developer, against the real programs:
# from F5 to the first stop shown (target under 150 ms) and from a step command to the arrow on its
# new line (target under 10 ms), as medians. The driver tovra_drive runs the real TOVRA window
# (offscreen unless QT_QPA_PLATFORM says otherwise) on the demo script, with the real agents and a
# private ruvodb with the demo schema; every run is F5, N step-ins, N step-overs, then stop.
# With --leak-runs it checks for leaks instead: that many runs in a row (F5, a step in, a step
# over, stop), with the resident memory of TOVRA, both agents and ruvodb sampled along the way,
# and TOVRA's resident memory with the demo package open.
#
# usage: bench/frontend/debug-run.sh [--build-dir DIR] [--driver FILE] [--runs N] [--steps N]
#                                     [--leak-runs N [--sample-every M]] [--build-only]
#   --build-dir DIR   build tree for the driver (default: <repo>/build-bench, configured as
#                     Release on first use); RUVO_BUILD_BENCH is switched on in it
#   --driver FILE     use this tovra_drive, build nothing (it finds ruvodb and the agents beside it)
#   --build-only      build the driver, print its path and stop (scripts/screenshot.sh uses it)
#   --runs N          debug runs (default 5)
#   --steps N         step-ins and step-overs timed per run (default 10 each)
#   --leak-runs N     the leak check over N runs instead of the timings
#   --sample-every M  runs between two samples of the leak check (default 100)

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=$ROOT/build-bench
DRIVER=""
RUNS=5
STEPS=10
BUILD_ONLY=0
LEAK_RUNS=0
SAMPLE_EVERY=100

die() { echo "debug-run: $*" >&2; exit 2; }
need_value() { [ $# -ge 2 ] || die "$1 needs a value"; }
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) need_value "$@"; BUILD_DIR=$2; shift 2 ;;
    --driver)    need_value "$@"; DRIVER=$2; shift 2 ;;
    --runs)      need_value "$@"; RUNS=$2; shift 2 ;;
    --steps)     need_value "$@"; STEPS=$2; shift 2 ;;
    --leak-runs) need_value "$@"; LEAK_RUNS=$2; shift 2 ;;
    --sample-every) need_value "$@"; SAMPLE_EVERY=$2; shift 2 ;;
    --build-only) BUILD_ONLY=1; shift ;;
    -h|--help)   sed -n '2,/^$/s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) die "unknown argument '$1' (see --help)" ;;
  esac
done
for v in "$RUNS" "$STEPS" "$SAMPLE_EVERY"; do
  case $v in ''|*[!0-9]*|0) die "runs, steps and samples must be whole numbers of at least 1" ;; esac
done
case $LEAK_RUNS in ''|*[!0-9]*) die "--leak-runs needs a whole number" ;; esac

if [ -z "$DRIVER" ]; then
  echo "# building tovra_drive in $BUILD_DIR" >&2
  mkdir -p "$BUILD_DIR"
  type=()
  [ -f "$BUILD_DIR/build.ninja" ] || type=(-DCMAKE_BUILD_TYPE=Release)
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "${type[@]}" -DRUVO_BUILD_BENCH=ON >"$BUILD_DIR/bench-frontend.log" 2>&1 \
    || { cat "$BUILD_DIR/bench-frontend.log" >&2; die "configuring $BUILD_DIR failed"; }
  ninja -C "$BUILD_DIR" tovra_drive >>"$BUILD_DIR/bench-frontend.log" 2>&1 \
    || { tail -n 40 "$BUILD_DIR/bench-frontend.log" >&2; die "building tovra_drive failed"; }
  DRIVER=$BUILD_DIR/bin/tovra_drive
fi
[ -x "$DRIVER" ] || die "no tovra_drive at $DRIVER"
if [ "$BUILD_ONLY" = 1 ]; then echo "$DRIVER"; exit 0; fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
if [ "$LEAK_RUNS" -gt 0 ]; then
  echo "# $(date '+%F %T'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), leak check over $LEAK_RUNS runs" >&2
  "$DRIVER" --leak "$LEAK_RUNS" --sample-every "$SAMPLE_EVERY"
  echo "# done $(date '+%F %T'), load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  exit 0
fi
echo "# $(date '+%F %T'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $RUNS runs x $STEPS steps" >&2
"$DRIVER" --bench --runs "$RUNS" --steps "$STEPS"
