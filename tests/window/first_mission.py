#!/usr/bin/env python3
"""The first mission played in the real window from the main menu, by X input events alone.

The game runs in its window with --stats-json; every frame it prints a JSON line with the
buttons a click would press (and where), the mission's state, the player's eye and view, the
next corner of the way to the mission's goal and the enemies in sight. This driver reads those
lines and answers with xdotool: it clicks PLAY and the first level, turns the view with
relative mouse moves, walks with W, shoots back with the left button, presses E at the item,
holds E at the bomb site and clicks NEXT on the complete screen. It waits on the game's state
throughout, never on a fixed sleep alone, so a slow machine only makes it slower.

After the game has quit, the preference file on disk must show the mission paid and the next
level opened. F12 screenshots of each step are kept in OUTDIR, named by step.

Usage: first_mission.py SABLEFRONT OUTDIR. Exits 77 (skipped) without xdotool or a display.
"""
import json
import math
import os
import shutil
import sqlite3
import subprocess
import sys
import threading
import time

GAME, OUT = sys.argv[1], sys.argv[2]
PAY = 60            # coins a chapter 1 mission pays
STEP_TIMEOUT = 120  # seconds of real time any one step may take, however slow the machine


def skip(why):
    print("skipped:", why)
    sys.exit(77)


if shutil.which("xdotool") is None:
    skip("xdotool is not installed")
if not os.environ.get("DISPLAY") or subprocess.run(["xdotool", "getmouselocation"], capture_output=True).returncode:
    skip("no X display (run under xvfb-run)")

shutil.rmtree(OUT, ignore_errors=True)
raw = os.path.join(OUT, "raw")
os.makedirs(raw)
prefs = os.path.join(OUT, "prefs.db")
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(OUT, "config"))  # the default key bindings and sensitivity
log = open(os.path.join(OUT, "stats.jsonl"), "w")
err = open(os.path.join(OUT, "stderr.txt"), "w")
game = subprocess.Popen([GAME, "--prefs", prefs, "--stats-json", "--screenshot-dir", raw],
                        stdout=subprocess.PIPE, stderr=err, env=env, text=True, bufsize=1)

state = {}
written = []  # the screenshots F12 has written
lock = threading.Condition()


def reader():
    global state
    for line in game.stdout:
        log.write(line)
        if not line.startswith("{\"frame\""):
            continue  # the game's own log lines
        try:
            s = json.loads(line)
        except ValueError:
            continue
        with lock:
            state = s
            if "shot" in s:
                written.append(s["shot"])  # kept: the next line may come before the driver looks
            lock.notify_all()
    with lock:
        state = dict(state, gone=True)
        lock.notify_all()


threading.Thread(target=reader, daemon=True).start()


def fail(why):
    print("FAILED:", why)
    with lock:
        print("last state:", json.dumps({k: v for k, v in state.items() if k != "buttons"}),
              "buttons:", list(state.get("buttons", {})))
    release_all()
    game.kill()
    sys.exit(1)


def frame_after(number):
    """The first state line after frame `number`."""
    deadline = time.monotonic() + STEP_TIMEOUT
    with lock:
        while state.get("frame", -1) <= number and not state.get("gone"):
            if not lock.wait(timeout=max(0.0, deadline - time.monotonic())):
                break
        s = dict(state)
    if s.get("gone") and s.get("frame", -1) <= number:
        fail("the game quit")
    if s.get("frame", -1) <= number:
        fail("no frame came for %d s" % STEP_TIMEOUT)
    return s


def now():
    with lock:
        return dict(state)


def frames(n, s=None):
    """The state n frames on."""
    s = s or now()
    start = s.get("frame", 0)
    while s.get("frame", 0) < start + n:
        s = frame_after(s.get("frame", 0))
    return s


def until(what, pred):
    deadline = time.monotonic() + STEP_TIMEOUT
    s = frame_after(-1)
    while not pred(s):
        if time.monotonic() > deadline:
            fail("waited %d s for %s" % (STEP_TIMEOUT, what))
        s = frame_after(s["frame"])
    return s


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


window = None
held = set()


def hold(key, down):
    if down and key not in held:
        xdo("keydown", key)
        held.add(key)
    elif not down and key in held:
        xdo("keyup", key)
        held.discard(key)


def release_all():
    for key in list(held):
        subprocess.run(["xdotool", "keyup", key])
    held.clear()
    subprocess.run(["xdotool", "mouseup", "1"])


def click(name, done):
    """Clicks the button `name` until the game's state shows `done`."""
    deadline = time.monotonic() + STEP_TIMEOUT
    s = until(name + " to be shown", lambda s: name in s.get("buttons", {}) or done(s))
    while not done(s):
        if time.monotonic() > deadline:
            fail("clicking %s never led on" % name)
        if name in s.get("buttons", {}):
            x, y = s["buttons"][name]
            xdo("mousemove", "--window", window, x, y)
            s = frames(2)
            xdo("mousedown", "1")
            s = frames(2)
            xdo("mouseup", "1")
        # A click takes a frame or two to show (a scene may have to load first).
        s = frames(30)
    return s


shots = 0


def screenshot(step):
    global shots
    with lock:
        before = len(written)
    s = now()
    xdo("key", "F12")
    until("the screenshot of " + step, lambda t: len(written) > before or t["frame"] > s.get("frame", 0) + 600)
    with lock:
        if len(written) == before:
            fail("F12 wrote no screenshot for " + step)
        path = written[before]
    shots += 1
    os.replace(path, os.path.join(OUT, "%02d-%s.png" % (shots, step)))


def flat(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def yaw_to(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def pitch_to(a, b):
    return math.degrees(math.atan2(b[1] - a[1], flat(a, b)))


def wrap(d):
    return (d + 180.0) % 360.0 - 180.0


# -- The main menu: PLAY, then chapter 1's first level. ------------------------------------
s = until("the main menu", lambda s: "Menu/PlayButton" in s.get("buttons", {}))
found = subprocess.run(["xdotool", "search", "--pid", str(game.pid)], capture_output=True, text=True).stdout.split()
if not found:
    fail("no window of the game's own")
window = found[-1]
screenshot("menu")
level1 = "Menu/ChapterSelection/Chapters/Chapter1/Level1"
click("Menu/PlayButton", lambda s: level1 in s.get("buttons", {}))
screenshot("chapters")
s = click(level1, lambda s: s.get("scene") == 2 and "mission" in s and "yaw" in s)
if s["mission"] != [1, 1]:
    fail("the first level button set up mission %s" % s["mission"])
screenshot("level")

# -- The view turns by relative mouse moves: how many degrees a pixel is, and which way. --
xdo("mousemove", "--window", window, 640, 360)
hold("w", True)  # a key hands the mouse to look; W walks on from the spawn
s = frames(10)
hold("w", False)


def turn_rate(axis, pixels):
    before = frames(5)
    if axis == "yaw":
        xdo("mousemove_relative", "--", pixels, 0)
    else:
        xdo("mousemove_relative", "--", 0, pixels)
    after = frames(15)
    turned = wrap(after[axis] - before[axis]) if axis == "yaw" else after[axis] - before[axis]
    return turned / pixels


per_x = turn_rate("yaw", 60)
per_y = turn_rate("pitch", 30)
if abs(per_x) < 1e-3 or abs(per_y) < 1e-3:
    fail("relative mouse moves turned the view %.4f and %.4f degrees a pixel" % (per_x, per_y))
xdo("mousemove_relative", "--", 0, round(-now()["pitch"] / per_y))  # level again
print("the view turns %.3f degrees a pixel across, %.3f up and down" % (per_x, per_y))


def aim(s, yaw, pitch):
    """One relative move towards a view direction; the degrees still off."""
    dy, dp = wrap(yaw - s["yaw"]), pitch - s["pitch"]
    px = max(-150, min(150, round(0.8 * dy / per_x)))
    py = max(-80, min(80, round(0.8 * dp / per_y)))
    if px or py:
        xdo("mousemove_relative", "--", px, py)
    return math.hypot(dy, dp)


# -- Play: fight what is in sight, else walk the way to the item, then the site. -----------
deaths = 0
collected_shot = planted_shot = False
firing = False
s = now()
deadline = time.monotonic() + 900
while not s.get("complete"):
    if time.monotonic() > deadline:
        fail("the mission was not won in 15 minutes")
    if s.get("failed"):
        deaths += 1
        release_all()
        firing = False
        if deaths > 3:
            fail("died %d times" % deaths)
        screenshot("failed-%d" % deaths)
        click("HUD/LevelEnd/FailedScreen/Restart", lambda t: not t.get("failed") and "yaw" in t)
        xdo("mousemove", "--window", window, 640, 360)
        s = frames(5)
        continue
    if s.get("collected") and not collected_shot:
        collected_shot = True
        screenshot("collected")
    if s.get("planted") and not planted_shot:
        planted_shot = True
        screenshot("planted")
    enemies = s.get("enemies", [])
    if enemies and "eye" in s:
        # Shoot back: turn onto the nearest, press fire once the crosshair is on it.
        hold("w", False)
        hold("e", False)
        target = min(enemies, key=lambda e: math.dist(e, s["eye"]))
        off = aim(s, yaw_to(s["eye"], target), pitch_to(s["eye"], target))
        near = math.degrees(math.atan2(0.3, max(1.0, math.dist(target, s["eye"]))))
        if firing:
            xdo("mouseup", "1")
            firing = False
        elif off < max(1.0, near):
            xdo("mousedown", "1")
            firing = True
        s = frames(2, s)
        continue
    if firing:
        xdo("mouseup", "1")
        firing = False
    if "goal" not in s:
        hold("w", False)
        s = frames(2, s)
        continue
    at = flat(s["player"], s["goal"]) < 0.6
    if at:
        hold("w", False)
        if s.get("collected"):
            hold("e", True)  # held at the site until the bomb is planted
        else:
            xdo("key", "e")
        s = frames(10, s)
        continue
    hold("e", False)
    way = s["way"] if flat(s["player"], s["goal"]) > 1.0 else s["goal"]
    off = aim(s, yaw_to(s["eye"], way), 0.0)
    hold("w", off < 35)
    s = frames(2, s)

release_all()
screenshot("complete")
s = click("HUD/LevelEnd/CompleteScreen/Next", lambda t: t.get("mission", [1, 1]) != [1, 1] or t.get("scene") != 2)
screenshot("next")
game.terminate()
try:
    game.wait(timeout=60)
except subprocess.TimeoutExpired:
    game.kill()
    fail("the game did not quit when asked")

# -- The preference file on disk: the coins paid and the next level opened. -------------
with sqlite3.connect(prefs) as db:
    values = dict(db.execute("select key, value from prefs"))
print("after the mission the store file holds:", {k: values[k] for k in sorted(values)})
cash, reached = int(values.get("cash", 0)), int(values.get("levelReached1", 0))
ok = cash == PAY and reached >= 1
if cash != PAY:
    print("FAILED: the store file holds %d coins, not the %d the mission pays" % (cash, PAY))
if reached < 1:
    print("FAILED: the store file does not open the second level (levelReached1 = %d)" % reached)
print("won the first mission from the menu with %d deaths; screenshots in %s" % (deaths, OUT))
sys.exit(0 if ok else 1)
