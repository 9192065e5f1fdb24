#!/usr/bin/env bash
# Builds the fuzz targets (clang 14, AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# each for SECONDS, starting from the game's own content files and the inputs that once
# crashed them (fuzz/seeds/, each run again first). Exits non-zero when a target
# crashes, hangs or reports a sanitizer fault; the input that did it is kept under
# build/fuzz/crashes/<target>/.
#   tools/fuzz.sh SECONDS [scene_fuzzer|scenario_fuzzer|settings_fuzzer ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_fuzzer scenario_fuzzer settings_fuzzer)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"

root="$PWD"
export SF_CONTENT_DIR="$root/content" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
status=0
for t in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$t"
  crashes="build/fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  case "$t" in
    scene_fuzzer) seeds=$(find content/scenes content/prefabs -name '*.json' ! -name index.json) ;;
    scenario_fuzzer) seeds=$(find content/scenarios fuzz/seeds/scenario -name '*.json') ;;
    settings_fuzzer) seeds=$(find fuzz/seeds/settings -type f) ;;
    *) echo "fuzz: unknown target $t" >&2; exit 2 ;;
  esac
  # Seeds are named after their path, since files in different folders share names.
  for f in $seeds; do cp "$f" "$corpus/${f//\//_}"; done
  echo "fuzz: $t for ${seconds}s"
  if ! "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz: $t FAILED; the input is in $crashes/" >&2
    grep -E "ERROR|SUMMARY|==[0-9]+==|runtime error|Test unit written" "build/fuzz/$t.log" | head -20 >&2
    status=1
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)" "build/fuzz/$t.log" | sed "s/^/fuzz: $t /"
done
exit $status
