#!/bin/sh
# The real window, driven from outside by X input events: the level starts, W held walks the
# player forward, the mouse turns the view and its left button fires. The game's per-frame
# stats lines say where the player stands and how many attacks the drawn weapon made.
# Usage: walk_and_fire.sh SABLEFRONT OUTDIR. Exits 77 (skipped) without xdotool or a display.
game="$1"
out="$2"
if ! command -v xdotool >/dev/null 2>&1; then echo "skipped: xdotool is not installed"; exit 77; fi
if [ -z "$DISPLAY" ] || ! xdotool getmouselocation >/dev/null 2>&1; then
    echo "skipped: no X display (run under xvfb-run)"; exit 77
fi
mkdir -p "$out"
rm -f "$out/prefs.db" "$out/stats.jsonl"
"$game" --scene 2 --prefs "$out/prefs.db" --stats-json --frames 100000 >"$out/stats.jsonl" 2>"$out/stderr.txt" &
pid=$!
finish() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap finish EXIT

# Until the level shows its player (at most 30 s).
lines() { n=$(grep -c '"player"' "$out/stats.jsonl" 2>/dev/null); echo "${n:-0}"; }
i=0
while [ "$(lines)" -lt 60 ]; do
    i=$((i + 1))
    if [ $i -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then echo "the level never showed its player"; cat "$out/stderr.txt"; exit 1; fi
    sleep 0.1
done
last() { grep '"player".*}$' "$out/stats.jsonl" | tail -n 1; }
before=$(last)

xdotool mousemove 640 360
sleep 0.3
xdotool keydown w
sleep 2
xdotool keyup w
sleep 0.5
walked=$(last)
xdotool mousemove_relative -- 60 0
sleep 0.3
for n in 1 2 3; do
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    sleep 0.6
done
sleep 1
fired=$(last)
finish
trap - EXIT

python3 - "$before" "$walked" "$fired" <<'PY'
import json, math, sys
b, w, f = (json.loads(a) for a in sys.argv[1:4])
moved = math.dist(b["player"], w["player"])
shots = f["attacks"] - w["attacks"]
print(f"walked {moved:.2f} m with W held; {shots} attacks from 3 clicks")
ok = moved > 1.0 and shots >= 1
sys.exit(0 if ok else 1)
PY
