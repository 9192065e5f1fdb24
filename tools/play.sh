#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake --preset release -DSF_BUILD_TESTS=OFF -DSF_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release --target sablefront
exec ./build/release/app/sablefront "$@"
