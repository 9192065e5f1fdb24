#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$(nproc)"
# Tests that open a window run under a virtual X server.
xvfb-run -a -s '-screen 0 1280x720x24' ctest --preset ci -j "$(nproc)"
# The browser build played by touch in headless Chromium (a few minutes), where the browser
# toolchain and Chromium are installed (bash tools/web.sh --deps installs them).
if command -v emcc >/dev/null && command -v chromium >/dev/null; then
  bash tools/web.sh --test
else
  echo "test: SKIPPED the browser test: emscripten or chromium is not installed (bash tools/web.sh --deps installs them)"
fi
