#!/usr/bin/env bash
# Runs every benchmark program and prints one line per goal:
#   <program>: goal <what> <figure> <unit> (at most <limit>) met|MISSED
# A program exits 0 when its goals are met and 3 when one is missed.
#
#   bash tools/bench.sh           release build; fails when a goal is missed
#   bash tools/bench.sh --short   the ci build, short runs; fails only when a benchmark
#                                 crashes or cannot run, never on its figures
set -uo pipefail
cd "$(dirname "$0")/.."

short=0
if [ "${1:-}" = "--short" ]; then short=1; fi
if [ $short = 1 ]; then
  preset=ci
  export SF_BENCH_SHORT=1
  args=(--benchmark_min_time=0.01)
else
  preset=release
  args=()
  cmake --preset release >/dev/null || exit 1
  cmake --build --preset release -j "${JOBS:-3}" >/dev/null || { echo "the release build failed"; exit 1; }
fi

export SF_CONTENT_DIR="$PWD/content" SDL_AUDIODRIVER=dummy
programs=$(find "build/$preset/bench" -mindepth 2 -maxdepth 2 -type f -executable -name 'sf_*' | sort)
if [ -z "$programs" ]; then
  echo "no benchmark programs under build/$preset/bench"
  exit 1
fi

failed=0
for program in $programs; do
  name=$(basename "$program")
  output=$("$program" "${args[@]}" 2>&1)
  code=$?
  grep '^goal ' <<<"$output" | sed "s/^goal /$name: /"
  case $code in
    0) ;;
    3) [ $short = 1 ] || failed=1 ;;
    *) echo "$name: did not run to the end (exit $code)"
       tail -5 <<<"$output" | sed "s/^/  $name: /"
       failed=1 ;;
  esac
done
exit $failed
