#!/bin/sh
# A run in the window, driven by real X input (keys held, the mouse moved), recorded and
# replayed headless: the replay must give the recording's state hash every second.
# Usage: window_record_replay.sh GAME WORKDIR. Exits 77 (skipped) without a display or xdotool.
game=$1
work=$2
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1; then
  echo "skipped: needs an X display and xdotool"
  exit 77
fi
rm -rf "$work" && mkdir -p "$work/config/sablefront" || exit 1
export XDG_CONFIG_HOME="$work/config"
# Settings that change the play (the HUD's size, the view's motion): the recording carries
# them, so the replay, which reads no settings file, plays the same.
printf '{"hudScale": 1.25, "reducedMotion": true, "aimAssist": true}\n' > "$work/config/sablefront/settings.json"
"$game" --scene 2 --frames 700 --record "$work/play.rec" --prefs "$work/prefs.db" --width 640 --height 360 \
  > "$work/window.log" 2>&1 &
pid=$!
# Keys go to the focused window, once it is up; the run is long enough (700 frames, over
# eleven seconds at the default frame cap) for them all to land inside it.
xdotool search --sync --onlyvisible --name . >/dev/null 2>&1
sleep 1
xdotool keydown w; sleep 1; xdotool mousemove_relative 40 0; sleep 0.5
xdotool keyup w; xdotool keydown d; sleep 0.5; xdotool keyup d
wait $pid || { echo "the windowed run failed"; cat "$work/window.log"; exit 1; }

recorded=$(grep -c '"hash"' "$work/play.rec")
if ! grep -q '"MoveY",1.0' "$work/play.rec"; then
  echo "the recording holds no walk forward: the X input did not reach the game"
  exit 1
fi
"$game" --replay "$work/play.rec" > "$work/replay.out" 2>&1
code=$?
replayed=$(grep -c '"hash"' "$work/replay.out")
echo "recorded $recorded hashes, replayed $replayed, replay exit $code"
[ "$code" -eq 0 ] && [ "$recorded" -ge 5 ] && [ "$recorded" -eq "$replayed" ]
