#!/usr/bin/python3
"""Plays the browser build in headless Chromium, by touch, as a person on a phone would.

    /usr/bin/python3 tools/web_test.py build/web [--shots DIR] [--bench [--desktop BINARY]]

Serves the build on 127.0.0.1, opens it in Debian's chromium (headless, WebGL 2 on
SwiftShader) through the DevTools protocol, and checks what the page shows and keeps:
the menu draws; PLAY and the first level button are tapped with touch events; the stick
walks the player (while another finger looks and a third fires); the first mission is
played through (the documents collected, the bomb planted by holding Use, the complete
screen, Next); the progress it paid is still there after the page is reloaded, and a tab
put away comes back with the level paused. It also checks the page's download size and
reports the time to its first frame and the level's frame time. Every step waits on the
game's own state (positions, objects, stored values read through the page's probe), never
on a fixed time, so a slow machine only makes the run longer.

With --bench only the budgets are checked: the compressed download (at most 15 MB), the
first frame after the page loads (at most 3 s), and the level's frame time at 1280x720
beside the desktop build's under xvfb (--desktop BINARY); it fails when a budget is missed.
Prints 'N passed, N failed' at the end.
"""
import argparse
import base64
import functools
import gzip
import http.server
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import websocket
from PIL import Image, ImageStat

WIDTH, HEIGHT = 1280, 720
BUDGET_DOWNLOAD_MB = 15.0
BUDGET_FIRST_FRAME_S = 3.0

# Chapter 1's first mission, in the level scene: where the documents lie and the bomb goes.
ITEM_AT = (0.0, -10.0)
BOMB_SITE_AT = (10.0, 0.0)
START_AT = (0.0, -20.0)
# Its guards, and where the player stops on the way to the bomb site to look for the one there.
GUARDS = ['Chapters/Chapter1/Mission1/Enemies/' + name for name in ('ItemGuard', 'Patrol', 'SiteGuard')]
APPROACH_AT = (0.0, -15.0)
ON_THE_WAY_AT = (5.0, -4.0)
# The shotgun's pellets spread: guards farther than this are left for when they come closer.
SHOTGUN_RANGE = 11.0
GUN = 'Player/Camera/Weapons/Gun1'
# The coins a level of chapter 1 pays.
CHAPTER1_REWARD = 60
# A phone held across: 19.5:9.
PHONE = (1560, 720)


class Failure(Exception):
    pass


class MissionFailed(Exception):
    """The level's failed screen came up."""


# --- serving the build -----------------------------------------------------------------
class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# --- the browser, through the DevTools protocol -----------------------------------------
def find_chromium():
    for name in ('chromium', 'chromium-browser', 'google-chrome'):
        path = shutil.which(name)
        if path:
            return path
    raise Failure('no chromium on PATH (tools/web.sh --test installs it)')


def launch_browser(profile):
    args = [find_chromium(), '--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
            '--ignore-gpu-blocklist', '--enable-webgl',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--disable-default-apps', '--disable-extensions', '--no-first-run', '--no-default-browser-check',
            '--disable-quic', '--autoplay-policy=user-gesture-required',
            '--window-size=%d,%d' % (WIDTH, HEIGHT), '--user-data-dir=' + profile,
            '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0', 'about:blank']
    if os.geteuid() == 0:
        args.insert(1, '--no-sandbox')  # the sandbox refuses to run as root
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True)
    deadline = time.time() + 30
    while time.time() < deadline:
        line = proc.stderr.readline()
        if not line and proc.poll() is not None:
            break
        m = re.search(r'DevTools listening on (ws://\S+)', line)
        if m:
            threading.Thread(target=lambda: [None for _ in proc.stderr], daemon=True).start()
            return proc, m.group(1)
    proc.kill()
    raise Failure('chromium did not start its DevTools endpoint')


class Page:
    """One tab, driven over the browser's DevTools socket (a flattened session)."""

    def __init__(self, browser_url, lockstep=False):
        self.lockstep = lockstep
        self.ws = websocket.create_connection(browser_url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.session = None
        self.target = self.call('Target.createTarget', url='about:blank')['targetId']
        self.session = self.call('Target.attachToTarget', targetId=self.target, flatten=True)['sessionId']
        for domain in ('Page', 'Runtime'):
            self.call(domain + '.enable')
        self.call('Emulation.setDeviceMetricsOverride', width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
        self.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)

    def call(self, method, **params):
        return self.send(method, params, self.session)

    def browser_call(self, method, **params):
        return self.send(method, params, None)

    def send(self, method, params, session):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise Failure('%s: %s' % (method, reply['error'].get('message')))
                return reply.get('result', {})
            self.event(reply)

    def event(self, message):
        method = message.get('method')
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', ''))) for a in message['params']['args'])
            self.console.append(text)
        elif method == 'Runtime.exceptionThrown':
            details = message['params']['exceptionDetails']
            self.console.append('exception: ' + details.get('exception', {}).get('description', details.get('text')))

    def js(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise Failure('page script failed: %s: %s' % (expression, result['exceptionDetails'].get('text')))
        return result['result'].get('value')

    def probe(self, **request):
        answer = self.js("Module.ccall('sf_probe', 'string', ['string'], [%s])" % json.dumps(json.dumps(request)))
        return json.loads(answer)

    def probes(self, *requests):
        """Several probe requests in one round trip to the page."""
        answers = self.js("[%s].map(r => Module.ccall('sf_probe', 'string', ['string'], [r]))" % ', '.join(
            json.dumps(json.dumps(r)) for r in requests))
        return [json.loads(a) for a in answers]

    def frames(self):
        return self.js('(typeof Module !== "undefined" && Module.sfFrames) || 0')

    def step(self, count=1):
        """Lock-step: runs `count` frames of the game now (none before it has started)."""
        return self.js('(typeof Module !== "undefined" && Module.calledRun) ? '
                       "Module.ccall('sf_step', 'number', ['number'], [%d]) : 0" % count)

    def wait_frames(self, count):
        """Lets the game run `count` more frames."""
        if self.lockstep:
            if self.step(count) == count:
                return
        target = self.frames() + count
        self.wait_for(lambda: self.frames() >= target, 'the game to draw %d frames' % count, timeout=60)

    def react(self):
        """The time the test takes to react to what it read: a frame; in lock-step three (0.1 s
        of game time, a quick person's reaction), of which the last is drawn."""
        self.wait_frames(3 if self.lockstep else 1)

    def deadline(self, seconds):
        """A wall-clock bound for `seconds` of play: far longer in lock-step, where each frame
        waits for the test's own reactions."""
        return time.time() + seconds * (20 if self.lockstep else 1)

    def wait_for(self, condition, what, timeout=60.0):
        """Waits until condition() holds; in lock-step the game runs a frame between looks, and
        `timeout` is also a bound in game seconds (at 30 frames a second)."""
        deadline = self.deadline(timeout)
        frames = 0
        while time.time() < deadline and frames < timeout * 30:
            value = condition()
            if value:
                return value
            if self.lockstep and self.step(3):
                frames += 3
            else:
                time.sleep(0.05)
        raise Failure('timed out waiting for ' + what)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: {finger id: (x, y)} of every finger still down
        (a finger left out of a touchStart or touchMove is lifted; touchEnd lifts them all)."""
        touch_points = [{'x': x, 'y': y, 'id': finger, 'radiusX': 4, 'radiusY': 4, 'force': 1}
                        for finger, (x, y) in points.items()]
        self.call('Input.dispatchTouchEvent', type=kind, touchPoints=touch_points)

    def dom_touch(self, kind, changed, held):
        """A touch event built in the page and sent to the canvas, for what the DevTools protocol
        cannot do: lift one finger of several (its touchMove without a finger lifts the one that
        went down first, whichever was left out). kind: touchstart, touchmove, touchend; changed
        and held: {finger id: (x, y)}, the fingers this event is about and the others still down."""
        self.js("""(() => {
            const canvas = document.getElementById('canvas');
            const make = (id, p) => new Touch({identifier: id, target: canvas, clientX: p[0], clientY: p[1],
                                               pageX: p[0], pageY: p[1], screenX: p[0], screenY: p[1],
                                               radiusX: 4, radiusY: 4, force: 1});
            const changed = %s.map(([id, p]) => make(id, p));
            const held = %s.map(([id, p]) => make(id, p));
            const down = '%s' === 'touchend' ? held : held.concat(changed);
            canvas.dispatchEvent(new TouchEvent('%s', {changedTouches: changed, touches: down, targetTouches: down,
                                                       bubbles: true, cancelable: true}));
        })()""" % (json.dumps(list(changed.items())), json.dumps(list(held.items())), kind, kind))

    def tap(self, x, y):
        self.touch('touchStart', {0: (x, y)})
        self.wait_frames(3)
        self.touch('touchEnd', {})
        self.wait_frames(3)

    def screenshot(self, path=None):
        png = base64.b64decode(self.call('Page.captureScreenshot', format='png')['data'])
        if path:
            with open(path, 'wb') as f:
                f.write(png)
        return Image.open(io.BytesIO(png)).convert('RGB')


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


def dark_share(image):
    """The share of near-black pixels across the middle tenth of the picture's height, where the
    level's walls stand at the horizon."""
    width, height = image.size
    pixels = [image.getpixel((x, y)) for y in range(int(height * 0.45), int(height * 0.55), 4)
              for x in range(0, width, 4)]
    return sum(1 for p in pixels if max(p) < 50) / len(pixels)


def spread(image):
    """The mean of the channels' standard deviations: near 0 for a blank picture."""
    return sum(ImageStat.Stat(image).stddev) / 3


# --- the checks -------------------------------------------------------------------------
class Run:
    def __init__(self, page, url, shots, bench=False):
        self.page, self.url, self.shots, self.bench = page, url, shots, bench
        self.passed, self.failed = 0, 0

    def shot(self, name):
        return self.page.screenshot(os.path.join(self.shots, name + '.png') if self.shots else None)

    def check(self, name, step):
        try:
            detail = step()
            self.passed += 1
            print('ok   %s%s' % (name, ' (%s)' % detail if detail else ''), flush=True)
            return True
        except Exception as e:  # a failed step is reported and the run goes on where it can
            self.failed += 1
            try:
                self.shot('failed-' + re.sub(r'\W+', '-', name))
            except Exception:
                pass
            print('FAIL %s: %s' % (name, e), flush=True)
            return False

    def open_page(self):
        self.page.call('Page.navigate', url=self.url)
        self.page.wait_for(lambda: self.page.frames() >= 5, 'the first frames', timeout=60)

    # the menu
    def menu_draws(self):
        timing = self.page.js('({first: Module.sfFirstFrameMs, load: performance.timing.loadEventEnd - '
                              'performance.timing.navigationStart})')
        image = self.shot('1-menu')
        if spread(image) < 10:
            raise Failure('the menu picture is blank (spread %.1f)' % spread(image))
        play = self.page.probe(widget='Menu/PlayButton')
        if not play:
            raise Failure('no PLAY button shown')
        button = image.crop(tuple(int(v) for v in (play[0], play[1], play[0] + play[2], play[1] + play[3])))
        if spread(button) < 5:
            raise Failure('nothing is drawn where the PLAY button is')
        first = timing['first'] / 1000.0
        if self.bench and first > BUDGET_FIRST_FRAME_S:
            raise Failure('first frame %.2f s after navigation, budget %.1f s' % (first, BUDGET_FIRST_FRAME_S))
        return 'first frame %.2f s after navigation (budget %.1f s), load event at %.2f s' % (
            first, BUDGET_FIRST_FRAME_S, timing['load'] / 1000.0)

    def tap_play_and_level(self):
        self.page.tap(*centre(self.page.probe(widget='Menu/PlayButton')))
        level1 = self.page.wait_for(lambda: self.page.probe(widget='Menu/ChapterSelection/Chapters/Chapter1/Level1'),
                                    'the chapter selection')
        self.shot('2-chapters')
        self.page.tap(*centre(level1))
        self.page.wait_for(lambda: self.page.probe(sceneIndex=True) == 2 and self.page.probe(object='Player'),
                           'the level to load', timeout=60)
        self.page.wait_frames(10)
        image = self.shot('3-level')
        if spread(image) < 10:
            raise Failure('the level picture is blank')
        # From the start, the yard's side walls end in the plane of the view.
        if dark_share(image) > 0.25:
            raise Failure('%.0f%% of the level\'s middle band is drawn black' % (100 * dark_share(image)))
        return 'player at %s' % self.page.probe(object='Player')['position']

    def audio_after_touch(self):
        state = self.page.js('(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : "none"')
        if state != 'running':
            raise Failure('the audio context is %s after the first touches' % state)
        return 'audio context running'

    # enemies
    def enemies_walk(self):
        """The first mission's patrol walks between its waypoints on the navigation mesh."""
        path = 'Chapters/Chapter1/Mission1/Enemies/Patrol'
        start = self.page.probe(object=path)
        if not start:
            raise Failure('no patrolling enemy at %s' % path)

        def walked():
            now = self.page.probe(object=path)
            return now if now and math.dist(start['position'][::2], now['position'][::2]) > 1.5 else None
        now = self.page.wait_for(walked, 'the patrol to walk 1.5 m', timeout=120)
        self.shot('3b-patrol')
        if abs(now['position'][1] - start['position'][1]) > 0.5:
            raise Failure('the patrol left the ground: %s from %s' % (now['position'], start['position']))
        return 'the patrol walked from %s to %s' % (
            [round(v, 2) for v in start['position']], [round(v, 2) for v in now['position']])

    # play by touch
    def stick_walks_while_looking_and_firing(self):
        stick = self.page.probe(touch='stick')
        fire = self.page.probe(touch='Fire')
        if not stick or not fire:
            raise Failure('no touch controls (stick %s, fire %s)' % (stick, fire))
        before = self.page.probe(object='Player')
        sx, sy = centre(stick)
        look = (WIDTH * 0.6, HEIGHT * 0.4)
        fingers = {1: (sx, sy)}
        self.page.touch('touchStart', fingers)
        fingers[1] = (sx, sy - stick[3] * 0.45)  # the stick pushed forward
        self.page.touch('touchMove', fingers)
        fingers[2] = look
        self.page.touch('touchStart', fingers)
        fingers[3] = centre(fire)
        self.page.touch('touchStart', fingers)
        moved = turned = 0.0
        try:
            # All three fingers hold until the player has walked 1.5 m and turned 5 degrees,
            # the look finger dragging right a little each frame (at most 60 px).
            deadline = self.page.deadline(180)
            step = 0
            while time.time() < deadline:
                if step < 6:
                    step += 1
                    fingers[2] = (look[0] + 10 * step, look[1])
                    self.page.touch('touchMove', fingers)
                self.page.react()
                now = self.page.probe(object='Player')
                moved = math.dist(before['position'][::2], now['position'][::2])
                turned = abs((now['yaw'] - before['yaw'] + 180) % 360 - 180)
                if moved >= 1.5 and turned >= 5:
                    break
            self.shot('4-walking')
        finally:
            self.page.touch('touchEnd', {})
            self.page.wait_frames(2)
        if moved < 1.5:
            raise Failure('the player moved %.2f m with the stick held forward' % moved)
        if turned < 5:
            raise Failure('the look drag turned the player %.1f degrees' % turned)
        return 'moved %.2f m and turned %.1f degrees' % (moved, turned)

    def player(self):
        return self.page.probe(object='Player')

    def guard_near(self):
        """A living guard within the shotgun's reach."""
        asks = [{'object': 'Player'}]
        for g in GUARDS:
            asks += [{'object': g}, {'object': g, 'component': 'NpcHealth', 'field': 'dead'}]
        answers = self.page.probes(*asks)
        me = answers[0]
        for i in range(len(GUARDS)):
            where, dead = answers[1 + 2 * i], answers[2 + 2 * i]
            if me and where and dead is False and math.dist(me['position'][::2], where['position'][::2]) <= SHOTGUN_RANGE:
                return True
        return False

    def advance(self, target, until=None):
        """Walks to `target` as walk_to does, and stops to fight whenever a guard comes within reach."""
        stop = self.guard_near
        for _ in range(20):
            if self.walk_to(target, until=until, stop=stop) is not None:
                return
            killed = self.fight()
            self.killed += killed
            # A guard in reach but out of sight (behind a wall) does not hold the walk up.
            stop = self.guard_near if killed else None
        raise Failure('kept meeting guards on the way to %s' % (target,))

    def walk_to(self, target, within=0.6, until=None, timeout=240.0, stop=None):
        """Holds the stick towards `target` (x, z), steered each frame from the position read
        back, until the player has stopped within `within` m of it (or, with `until`, where
        `until()` holds); None as soon as `stop()` holds."""
        stick = self.page.probe(touch='stick')
        sx, sy = centre(stick)
        reach = stick[3] * 0.45
        deadline = self.page.deadline(timeout)
        distance = float('inf')
        while time.time() < deadline:
            self.page.touch('touchStart', {1: (sx, sy)})
            try:
                while time.time() < deadline:
                    self.failed_check()
                    player = self.player()
                    x, _, z = player['position']
                    dx, dz = target[0] - x, target[1] - z
                    distance = math.hypot(dx, dz)
                    if distance <= within or (until and distance <= within * 3 and until()):
                        break
                    if stop and stop():
                        return None
                    # The stick is relative to where the player faces (yaw 0 looks along +Z);
                    # softer near the target, so a long frame does not carry it past.
                    relative = math.atan2(dx, dz) - math.radians(player['yaw'])
                    push = min(1.0, 0.3 + distance / 3.0)
                    self.page.touch('touchMove', {1: (sx + math.sin(relative) * reach * push,
                                                      sy - math.cos(relative) * reach * push)})
                    self.page.react()
            finally:
                self.page.touch('touchEnd', {})
            # Let go and look again once the player has slowed down.
            self.page.wait_frames(2)
            last = self.player()['position']
            distance = math.hypot(target[0] - last[0], target[1] - last[2])
            if distance <= within * 1.5 or (until and distance <= within * 3 and until()):
                return distance
        raise Failure('did not reach %s (still %.2f m away)' % (target, distance))

    def hold_use(self, done, what, target):
        """Holds the Use button until `done()`; steps back to `target` when pushed off it."""
        deadline = self.page.deadline(240)
        while time.time() < deadline:
            self.failed_check()
            if not self.prompted():
                self.walk_to(target, until=self.prompted)
                continue
            self.page.touch('touchStart', {4: centre(self.page.probe(widget='HUD/UseButton'))})
            try:
                while time.time() < deadline and self.prompted() and not done():
                    self.failed_check()
                    self.page.react()
            finally:
                self.page.touch('touchEnd', {})
            if done():
                return
        raise Failure('timed out waiting for %s (player at %s, prompt "%s")' % (
            what, self.player()['position'], self.field('HUD/Prompt', 'Text', 'text')))

    def failed_check(self):
        if self.page.probe(widget='HUD/LevelEnd/FailedScreen/Restart'):
            raise MissionFailed()

    def field(self, path, component, name):
        return self.page.probe(object=path, component=component, field=name)

    def live_level(self):
        """The level with the player alive: should the guards have won meanwhile, the failed
        screen's Restart."""
        restart = self.page.probe(widget='HUD/LevelEnd/FailedScreen/Restart')
        if restart:
            self.page.tap(*centre(restart))
            self.fresh_level()

    def restart_level(self):
        """The pause menu's Restart gives a fresh level: the player back at the start, unhurt."""
        self.live_level()
        self.page.tap(*centre(self.page.wait_for(lambda: self.page.probe(widget='HUD/LevelEnd/PauseButton'),
                                                 'the pause button')))
        restart = self.page.wait_for(lambda: self.page.probe(widget='HUD/LevelEnd/PauseMenu/Restart'),
                                     'the pause menu', timeout=120)
        self.page.tap(*centre(restart))
        return self.fresh_level()

    def fresh_level(self):
        def fresh():
            if self.page.probe(sceneIndex=True) != 2 or self.page.probe(widget='HUD/LevelEnd/PauseMenu/Resume'):
                return None
            player = self.player()
            hp = self.field('Player', 'PlayerCharacter', 'hitPoints')
            full = self.field('Player', 'PlayerCharacter', 'maximumHitPoints')
            if not player or hp is None or full is None or hp < full or math.dist(player['position'][::2], START_AT) > 0.5:
                return None
            return player
        player = self.page.wait_for(fresh, 'the level restarted', timeout=180)
        return 'player at %s with %s hit points' % (
            [round(v, 2) for v in player['position']], self.field('Player', 'PlayerCharacter', 'hitPoints'))

    def game_time(self):
        return self.page.probe(time=True)

    def shells(self):
        return self.field(GUN, 'WeaponBehavior', 'bulletsLeft')

    def wait_game_time(self, seconds):
        until = self.game_time() + seconds
        self.page.wait_for(lambda: self.game_time() >= until, '%.1f s of game time' % seconds, timeout=120)

    def audio_time(self):
        return self.page.probe(audioTime=True)

    def wait_trigger(self, last_shot, seconds):
        """The gun keeps its cadence on the audio clock, as a player hears it. The page's
        audio runs in real time while lock-step frames run as fast as they come, so after
        the game time of a cycle the test also waits out the cycle on the audio clock (the
        frames stand meanwhile)."""
        deadline = time.time() + seconds + 10
        while self.audio_time() < last_shot + seconds:
            if time.time() > deadline:
                raise Failure('the audio clock stands at %.2f s' % self.audio_time())
            time.sleep(0.02)

    def fire_taps(self):
        """Every tap of Fire fires the shotgun once while another finger holds the stick."""
        fire = self.page.probe(touch='Fire')
        stick = self.page.probe(touch='stick')
        if not fire or not stick:
            raise Failure('no touch controls (stick %s, fire %s)' % (stick, fire))
        if self.page.probe(widgetAt=list(centre(fire))):
            raise Failure('the Fire button is covered by %s' % self.page.probe(widgetAt=list(centre(fire))))
        # The stick finger stays down while the Fire finger goes down and up: page-made touch
        # events, since the DevTools protocol lifts the wrong finger of two.
        stick_finger = {1: centre(stick)}
        self.page.dom_touch('touchstart', stick_finger, {})
        counts = [self.shells()]
        fired_at = -10.0
        try:
            for tap in range(3):
                # A tap after the pump's cycle (a second): down for one frame, up.
                self.wait_game_time(1.3)
                self.wait_trigger(fired_at, 1.3)
                self.page.dom_touch('touchstart', {2: centre(fire)}, stick_finger)
                self.page.wait_frames(1)
                self.page.dom_touch('touchend', {2: centre(fire)}, stick_finger)
                expected = counts[0] - tap - 1
                self.page.wait_for(lambda: self.shells() <= expected, 'tap %d to fire (shells %s)' % (
                    tap + 1, counts), timeout=30)
                fired_at = self.audio_time()
                counts.append(self.shells())
        finally:
            self.page.dom_touch('touchend', stick_finger, {})
            self.page.wait_frames(2)
        if counts != [counts[0] - i for i in range(4)]:
            raise Failure('shells after each tap: %s' % counts)
        return 'shells %s' % ' -> '.join(str(c) for c in counts)

    def guard_alive(self, path):
        return self.page.probe(object=path) is not None and \
            self.field(path, 'NpcHealth', 'dead') is False and (self.field(path, 'NpcHealth', 'hitPoints') or 0) > 0

    def fight(self, within=SHOTGUN_RANGE, give_up=6.0):
        """Shoots every living guard within `within` m that comes under the crosshair: the look
        finger drags the view onto it, steered from the player's yaw read back each frame, and
        Fire is tapped whenever the crosshair is on it. A guard that stays out of sight for
        `give_up` s of game time is left for later. Returns the guards shot dead."""
        killed = []
        look_from = (WIDTH * 0.62, HEIGHT * 0.45)
        per_px = None  # degrees of yaw a pixel of drag turns, learnt from the first drag
        for _ in range(12):
            self.failed_check()
            me = self.player()
            alive = [(math.dist(me['position'][::2], p['position'][::2]), g, p) for g in GUARDS
                     if self.guard_alive(g) for p in [self.page.probe(object=g)]]
            alive = [a for a in sorted(alive) if a[0] <= within]
            if not alive:
                return killed
            shot_any = False
            for _, guard, _ in alive:
                if not self.guard_alive(guard):
                    continue
                x, y = look_from
                self.page.touch('touchStart', {2: (x, y)})
                started = self.game_time()
                last_shot = -10.0
                last_heard = -10.0  # the last shot on the audio clock
                try:
                    while self.guard_alive(guard) and self.game_time() - started < give_up:
                        self.failed_check()
                        me, them = self.player(), self.page.probe(object=guard)
                        if not them:
                            break
                        dx, dz = them['position'][0] - me['position'][0], them['position'][2] - me['position'][2]
                        off = (math.degrees(math.atan2(dx, dz)) - me['yaw'] + 180) % 360 - 180
                        seen = self.page.probe(crosshair=True)
                        # On it: the crosshair on the guard, or (the view pointing past its edge)
                        # within the pellets' spread of its middle.
                        on = (seen is not None and seen['path'].startswith(guard)) or (
                            abs(off) < 2.5 and (seen is None or seen['distance'] > math.hypot(dx, dz) - 0.5))
                        now = self.game_time()
                        if on and now - last_shot > 1.2:
                            # The trigger with a third finger while the look finger holds.
                            # Fire tapped on its own, the look finger lifted meanwhile (the
                            # DevTools protocol cannot lift just one finger of two).
                            self.wait_trigger(last_heard, 1.2)
                            shells = self.shells()
                            self.page.touch('touchEnd', {})
                            self.page.touch('touchStart', {3: self.fire_point})
                            self.page.wait_frames(1)
                            self.page.touch('touchEnd', {})
                            self.page.touch('touchStart', {2: (x, y)})
                            self.page.wait_frames(1)
                            if self.shells() == shells:
                                # Loading shell by shell, the shotgun takes a shot only once two
                                # shells are in and a shell's time has passed.
                                print('  Fire did not fire at %s %.1f m (%s shells, %s): game time %.2f' % (
                                    guard.rsplit('/', 1)[1], math.hypot(dx, dz), shells,
                                    'reloading' if self.field('Player/Camera/Weapons', 'SightsController', 'reloading')
                                    else 'not reloading', now), flush=True)
                            last_shot = now
                            last_heard = self.audio_time()
                            started = now  # in sight: keep at it
                            shot_any = True
                        if abs(off) > 0.8:
                            if per_px is None:
                                step = 20.0 if off > 0 else -20.0
                            else:
                                step = max(-150.0, min(150.0, off / per_px * 0.8))
                            if not 40 <= x + step <= WIDTH - 40:
                                # The finger is at the edge of the screen: lift it and start again.
                                self.page.touch('touchEnd', {})
                                x = look_from[0]
                                self.page.touch('touchStart', {2: (x, y)})
                            before = me['yaw']
                            x += step
                            self.page.touch('touchMove', {2: (x, y)})
                            self.page.react()
                            turned = (self.player()['yaw'] - before + 180) % 360 - 180
                            if per_px is None and abs(turned) > 0.5:
                                per_px = turned / step
                        else:
                            self.page.react()
                finally:
                    self.page.touch('touchEnd', {})
                if not self.guard_alive(guard):
                    killed.append(guard.rsplit('/', 1)[1])
            if not shot_any:
                return killed
        return killed

    def play_first_mission(self):
        # The mission's guards shoot: it is played straight through; should they win, it is
        # played again from the failed screen's Restart (at most twice more).
        for attempt in range(1, 4):
            try:
                self.play_mission_once()
                break
            except MissionFailed:
                if attempt == 3:
                    raise Failure('the player was shot dead three times')
                self.shot('5-failed-%d' % attempt)
                self.page.tap(*centre(self.page.probe(widget='HUD/LevelEnd/FailedScreen/Restart')))
                self.fresh_level()
        self.page.wait_for(lambda: self.page.probe(widget='HUD/LevelEnd/CompleteScreen/Next'),
                           'the complete screen', timeout=120)
        self.page.wait_frames(3)
        self.shot('6-complete')
        self.cash_before_next = self.page.probe(pref='cash') or 0
        self.levels_before_next = {key: self.page.probe(pref=key) for key in ('levelReached1', 'Chapter1SelectedLevel')}
        self.page.tap(*centre(self.page.probe(widget='HUD/LevelEnd/CompleteScreen/Next')))
        self.page.wait_for(lambda: (self.page.probe(pref='cash') or 0) > self.cash_before_next, 'the coins paid',
                           timeout=120)
        self.page.wait_for(lambda: self.page.probe(sceneIndex=True) == 2 and self.player(),
                           'the next level', timeout=180)
        self.kept = {key: self.page.probe(pref=key) for key in
                     ('cash', 'levelReached1', 'Chapter1SelectedLevel', 'Chapters')}
        # Next pays chapter 1's reward and moves both the selected and the unlocked level on.
        if self.kept['cash'] - self.cash_before_next != CHAPTER1_REWARD:
            raise Failure('Next paid %d coins, chapter 1 pays %d' % (self.kept['cash'] - self.cash_before_next,
                                                                     CHAPTER1_REWARD))
        for key in ('levelReached1', 'Chapter1SelectedLevel'):
            if (self.kept[key] or 0) != (self.levels_before_next[key] or 0) + 1:
                raise Failure('%s went from %s to %s' % (key, self.levels_before_next[key], self.kept[key]))
        return 'in %d attempt%s, %s shot; paid %d coins; stored %s' % (
            attempt, '' if attempt == 1 else 's', ', '.join(self.killed) or 'no guard',
            self.kept['cash'] - self.cash_before_next, self.kept)

    def prompted(self):
        """The level asks for the Use button: the player stands in the item's or the bomb site's
        volume (the Use button itself is always shown; it pulses then)."""
        return self.field('HUD/Prompt', 'Text', 'enabled')

    def play_mission_once(self):
        in_trigger = self.prompted
        t0 = time.time()
        hp = lambda: self.field('Player', 'PlayerCharacter', 'hitPoints')
        self.fire_point = centre(self.page.probe(touch='Fire'))
        self.killed = []
        self.killed += self.fight()
        print('  shot %s after %.1f s, %s hit points' % (self.killed, time.time() - t0, hp()), flush=True)
        self.advance(APPROACH_AT)
        self.killed += self.fight()
        self.advance(ITEM_AT, until=in_trigger)
        self.killed += self.fight()
        print('  at the item after %.1f s, %s hit points' % (time.time() - t0, hp()), flush=True)
        self.hold_use(lambda: self.field('GameManager', 'GameManager', 'isCollected'), 'the documents collected',
                      ITEM_AT)
        print('  collected after %.1f s, %s hit points' % (time.time() - t0, hp()), flush=True)
        self.shot('5-collected')
        self.advance(ON_THE_WAY_AT)
        self.killed += self.fight()
        print('  shot %s after %.1f s, %s hit points' % (self.killed, time.time() - t0, hp()), flush=True)
        self.advance(BOMB_SITE_AT)
        self.killed += self.fight()
        print('  at the bomb site after %.1f s, %s hit points' % (time.time() - t0, hp()), flush=True)
        self.hold_use(lambda: self.field('GameManager', 'GameManager', 'isPlanted'), 'the bomb planted',
                      BOMB_SITE_AT)

    def progress_survives_reload(self):
        # Saving to browser storage is asynchronous: wait until no copy is under way.
        self.page.wait_for(lambda: self.page.js('!!Module.sfPrefs && !Module.sfPrefs.saving && '
                                                'Module.sfPrefs.saved > 0'), 'the preferences saved')
        self.open_page()
        after = {key: self.page.probe(pref=key) for key in self.kept}
        if after != self.kept:
            raise Failure('stored before the reload %s, after it %s' % (self.kept, after))
        shown = self.field('Menu/Coins/CashText', 'Text', 'text')
        if str(self.kept['cash']) not in str(shown):
            raise Failure('the menu shows coins "%s", the store holds %s' % (shown, self.kept['cash']))
        self.shot('7-reloaded')
        return 'after the reload %s; the menu shows "%s"' % (after, shown)

    def play(self, options):
        self.check('audio starts with the first touch', self.audio_after_touch)
        self.check('enemies walk on the navigation mesh', self.enemies_walk)
        self.check('stick walks the player while a finger looks and one fires',
                   self.stick_walks_while_looking_and_firing)
        self.check('level frame time', self.frame_time)
        self.check('a hidden tab pauses the level', self.hidden_tab_pauses)
        if self.check('the pause menu restarts the level', self.restart_level):
            self.check('every tap of Fire fires while the stick is held', self.fire_taps)
            if self.check('first mission played by touch, the guards shot', self.play_first_mission):
                self.check('progress survives a reload', self.progress_survives_reload)
        self.check('the level on a phone held across (19.5:9), touch controls shown', self.phone_shaped)

    def phone_shaped(self):
        width, height = PHONE
        self.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                       mobile=True, screenOrientation={'type': 'landscapePrimary', 'angle': 90})
        self.page.wait_for(lambda: self.page.js('innerWidth') == width and self.page.js('innerHeight') == height,
                           'the page at %dx%d' % PHONE)
        # A fresh level from the menu, whatever the level before it came to.
        self.open_page()
        self.tap_play_and_level()
        # A touch on the look area brings up the touch controls.
        self.page.tap(width * 0.6, height * 0.3)
        self.page.wait_frames(5)
        image = self.shot('8-phone-19.5x9')
        if image.size != PHONE:
            raise Failure('the screenshot is %dx%d' % image.size)
        shown = []
        for name in ('stick', 'Fire', 'Use', 'Jump', 'Reload'):
            rect = self.page.probe(touch=name)
            if not rect:
                continue
            x, y, w, h = rect
            if x < 0 or y < 0 or x + w > width or y + h > height:
                raise Failure('the %s control %s lies off the %dx%d screen' % (name, rect, width, height))
            if spread(image.crop((int(x), int(y), int(x + w), int(y + h)))) < 5:
                raise Failure('nothing is drawn where the %s control is' % name)
            shown.append(name)
        if 'stick' not in shown or 'Fire' not in shown:
            raise Failure('the stick and Fire are not both shown (%s)' % shown)
        return '%s drawn inside the %dx%d page' % (', '.join(shown), width, height)

    def frames_beside_desktop(self, binary):
        mean, median, p95 = desktop_frame_time(binary)
        b = self.browser_frames
        print('      frame time at %dx%d     mean   median   95th (ms)' % (WIDTH, HEIGHT))
        print('      browser (SwiftShader) %6.1f %8.1f %6.1f' % b)
        print('      desktop (xvfb)        %6.1f %8.1f %6.1f' % (mean, median, p95))
        return 'browser %.1f ms a frame, desktop %.1f ms (%.1fx)' % (b[0], mean, b[0] / mean if mean else 0)

    def hidden_tab_pauses(self):
        # Another tab brought to the front puts this one away; back in front, the level waits paused.
        self.live_level()
        other = self.page.browser_call('Target.createTarget', url='about:blank')['targetId']
        try:
            self.page.wait_for(lambda: self.page.js('document.visibilityState') == 'hidden', 'the page hidden',
                               timeout=10)
        finally:
            self.page.browser_call('Target.closeTarget', targetId=other)
            self.page.browser_call('Target.activateTarget', targetId=self.page.target)
        self.page.wait_for(lambda: self.page.js('document.visibilityState') == 'visible', 'the page shown again',
                           timeout=10)
        resume = self.page.wait_for(lambda: self.page.probe(widget='HUD/LevelEnd/PauseMenu/Resume'),
                                    'the pause menu', timeout=30)
        self.shot('4b-paused')
        self.page.tap(*centre(resume))
        self.page.wait_for(lambda: not self.page.probe(widget='HUD/LevelEnd/PauseMenu/Resume'), 'the level resumed')
        return 'paused while hidden, resumed by touch'

    # budgets
    def frame_time(self):
        if self.page.lockstep:
            # Frames run on request: the time each of 30 takes in the page.
            intervals = self.page.js('''(() => { const times = [];
                for (let i = 0; i < 30; ++i) { const t = performance.now();
                    Module.ccall('sf_step', 'number', ['number'], [1]); times.push(performance.now() - t); }
                return times; })()''')
            return self.frame_figures(intervals, 'lock-step frame')
        # The frame interval the page sees, over 3 s of the level (and at least 20 frames).
        intervals = self.page.js('''new Promise(done => {
            const times = [];
            const tick = t => { times.push(t);
                                if (times.length < 21 || t - times[0] < 3000) requestAnimationFrame(tick);
                                else done(times.slice(1).map((v, i) => v - times[i])); };
            requestAnimationFrame(tick); })''')
        return self.frame_figures(intervals, 'frame interval')

    def frame_figures(self, intervals, what):
        intervals.sort()
        mean = sum(intervals) / len(intervals)
        renderer = self.page.probe(frameMs=True)
        self.browser_frames = (mean, intervals[len(intervals) // 2], intervals[int(len(intervals) * 0.95)])
        return 'level at %dx%d: %s mean %.1f ms, median %.1f ms, 95th %.1f ms; renderer %.1f ms' % (
            WIDTH, HEIGHT, what, mean, intervals[len(intervals) // 2], intervals[int(len(intervals) * 0.95)], renderer)


def desktop_frame_time(binary, frames=300, skip=60):
    """The same level in the desktop build, windowed under xvfb at the same size: its frame times."""
    if not binary or not os.path.exists(binary):
        raise Failure('no desktop build at %s (tools/web.sh --bench builds it)' % binary)
    with tempfile.TemporaryDirectory(prefix='sf-desktop-') as scratch:
        run = subprocess.run(['xvfb-run', '-a', '-s', '-screen 0 %dx%dx24' % (WIDTH, HEIGHT), binary, '--scene', '2',
                              '--frames', str(frames), '--stats-json', '--width', str(WIDTH), '--height', str(HEIGHT),
                              '--prefs', os.path.join(scratch, 'prefs.db')],
                             capture_output=True, text=True, timeout=600, env={**os.environ, 'SDL_AUDIODRIVER': 'dummy'})
    times = [json.loads(line)['frameMs'] for line in run.stdout.splitlines() if line.startswith('{"frame"')][skip:]
    if not times:
        raise Failure('the desktop build drew no frames (exit %d): %s' % (run.returncode, run.stderr[-300:]))
    ordered = sorted(times)
    return sum(times) / len(times), ordered[len(ordered) // 2], ordered[int(len(ordered) * 0.95)]


def download_size(folder):
    total = 0
    for name in ('index.html', 'sablefront.js', 'sablefront.wasm', 'sablefront.data'):
        with open(os.path.join(folder, name), 'rb') as f:
            total += len(gzip.compress(f.read(), 9))
    megabytes = total / 1e6
    if megabytes > BUDGET_DOWNLOAD_MB:
        raise Failure('the page is %.1f MB compressed, budget %.0f MB' % (megabytes, BUDGET_DOWNLOAD_MB))
    return '%.2f MB compressed (gzip -9), budget %.0f MB' % (megabytes, BUDGET_DOWNLOAD_MB)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--shots', help='where to keep the screenshots')
    parser.add_argument('--bench', action='store_true',
                        help='the budgets only: download size, first frame, the level\'s frame time beside the '
                             'desktop build\'s (--desktop); fails when a budget is missed')
    parser.add_argument('--free-running', action='store_true',
                        help='play on the browser\'s animation frames instead of in lock-step')
    parser.add_argument('--desktop', default='build/ci/app/sablefront', help='the desktop build, for --bench')
    options = parser.parse_args()
    folder = os.path.abspath(options.folder)
    if options.shots:
        os.makedirs(options.shots, exist_ok=True)
    server = serve(folder)
    profile = tempfile.mkdtemp(prefix='sf-web-profile-')
    browser = None
    run = None
    try:
        browser, endpoint = launch_browser(profile)
        # The test plays in lock-step (the page runs the frames it is asked for); the budgets are
        # taken on the page as a player gets it, running on the browser's animation frames.
        lockstep = not options.bench and not options.free_running
        page = Page(endpoint, lockstep)
        url = 'http://127.0.0.1:%d/index.html%s' % (server.server_address[1], '?lockstep' if lockstep else '')
        run = Run(page, url, options.shots, options.bench)
        run.check('page download size', lambda: download_size(folder))
        loaded = run.check('page opens and the game draws', lambda: run.open_page() or None)
        if loaded and run.check('menu draws', run.menu_draws) and \
                run.check('PLAY and level 1 tapped, the level loads', run.tap_play_and_level):
            if options.bench:
                if run.check('level frame time', run.frame_time):
                    run.check('level frame time beside the desktop build\'s',
                              lambda: run.frames_beside_desktop(os.path.abspath(options.desktop)))
            else:
                run.play(options)
        errors = [line for line in page.console if 'exception' in line or 'Aborted' in line]
        if errors:
            print('page console errors:\n  ' + '\n  '.join(errors[:20]))
            run.failed += 1
    except Failure as e:
        print('FAIL %s' % e)
        run = run or Run(None, None, None)
        run.failed += 1
    finally:
        if browser:
            browser.kill()
            browser.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print('%d passed, %d failed' % (run.passed, run.failed))
    return 0 if run.failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
