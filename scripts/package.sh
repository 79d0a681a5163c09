#!/usr/bin/env bash
# Builds RUVO and its Debian package: build/ruvo_<version>_<architecture>.deb, with the programs in
# /usr/bin and /usr/lib/ruvo (README, "Installing").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
(cd build && cpack -G DEB)
