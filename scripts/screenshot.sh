#!/usr/bin/env bash
# Takes the README's picture docs/images/tovra-stopped.png: the debugger's main window stopped in
# the body of the demo package, drawn by a real X server (Xvfb) with the Japanese fonts, as a
# developer sees it. The run is the one of bench/frontend's driver (demo script, real agents, a
# private ruvodb with the demo schema), so the picture comes out the same every time.
#
# usage: scripts/screenshot.sh [FILE]      (default: docs/images/tovra-stopped.png)
# Environment: RUVO_SCREENSHOT_BUILD  build tree for the driver (default: build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-$root/docs/images/tovra-stopped.png}")
build=${RUVO_SCREENSHOT_BUILD:-$root/build-bench}

bash scripts/install-deps.sh
# Only this script needs an X server, so it is installed here rather than for every build.
if ! command -v xvfb-run >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "screenshot: installing xvfb" >&2
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
fi

driver=$(bench/frontend/debug-run.sh --build-dir "$build" --build-only)
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" env QT_QPA_PLATFORM=xcb "$driver" --screenshot "$out"
echo "screenshot: $out"
