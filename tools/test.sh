#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"
# Tests that open a window run under a virtual X server.
xvfb-run -a -s '-screen 0 1280x720x24' ctest --preset ci -j "$(nproc)"
