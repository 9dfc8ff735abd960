#!/usr/bin/python3
"""The program on a real desktop: an X server (Xvfb), a window manager (openbox), a D-Bus
session with the accessibility bus (AT-SPI) and the ibus input method with its Hangul engine.

    desktop_test.py SCENARIO VEXAL VEXAL_DBZ

Scenarios:
  hangul    types 2-set keys (ghdrlfehd = 홍길동) with the real input method into the add
            dialog's name box and the quick search box and clicks the buttons with the mouse;
            the stored name and the person found must be 홍길동, not 홍길
  stacking  a message box shown while the delete progress window is up must be above it and
            have the keyboard (_NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW); captions are
            exactly the program's texts
  atspi     what a screen reader reads: the status panels' texts, the inputs' names, and no
            entry per page in the page selector
  small     on an 800x600 screen the edit dialog and the add dialog with its details shown
            stand wholly on the screen, and their 저장 saves
  tray      without a notification area Ctrl+T minimises the window instead of hiding it; a
            second start brings the window back to the front and ends without a message
  orca      what the Orca screen reader says, from its debug log, while the program is used by
            keyboard only: a row is read as its person after Down, End and Home; 저장 is
            reached by Tab and the save is said; the person the find dialog found is read, and
            its field list by its entry; on the way to the quick search box each control is
            read within its own panel and the start text whole and as a hint; the drop-down
            says that it appeared; no progress is read. Orca speaks through speech-dispatcher's
            dummy module into ALSA's null device, braille off, its settings in the test's home.
            A failure prints what Orca did last (and copies its log to $VEXAL_ORCA_LOG if set)

Where the machine cannot run a scenario (a missing program, an X server or input method that
does not start), it prints one line beginning with SKIP and exits with 77.
"""

import importlib.util
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIME_LIMIT = 150  # seconds for a whole scenario
TIME_LIMITS = {"orca": 300}  # a screen reader reading every step takes longer


class Skip(Exception):
    pass


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


def wait_for(what, check, timeout=15.0, interval=0.1):
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


class Desktop:
    """Xvfb, openbox, a D-Bus session, AT-SPI and ibus (and Orca where asked), ended in reverse
    order."""

    def __init__(self, need_ime, screen="1280x1024"):
        self.need_ime = need_ime
        self.screen = screen
        self.processes = []
        self.home = tempfile.mkdtemp(prefix="vexal-desktop-")
        self.env = dict(os.environ)

    def need(self, program):
        if not shutil.which(program, path=self.env.get("PATH", "") + ":/usr/libexec:/usr/lib/at-spi2-core"):
            raise Skip("no " + program)
        return shutil.which(program, path=self.env.get("PATH", "") + ":/usr/libexec:/usr/lib/at-spi2-core")

    def spawn(self, args, **kwargs):
        process = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def run(self, args, timeout=10, check=True):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def start(self):
        for program in ("Xvfb", "openbox", "xdotool", "xprop", "dbus-launch"):
            self.need(program)
        bus_launcher = self.need("at-spi-bus-launcher")
        if importlib.util.find_spec("pyatspi") is None:
            raise Skip("no python3-pyatspi")
        if self.need_ime:
            self.need("ibus-daemon")
            self.need("ibus")
            if not os.path.exists("/usr/share/ibus/component/hangul.xml"):
                raise Skip("no ibus-hangul")

        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update({
            "HOME": self.home, "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
            "QTWEBENGINE_DISABLE_SANDBOX": "1", "NO_AT_BRIDGE": "0",
        })
        self.env.pop("WAYLAND_DISPLAY", None)

        # The X server picks a free display and tells it on a pipe. Without -noreset it resets
        # whenever its last client leaves (dbus-launch and every xprop are clients), and a client
        # that connects during the reset, the window manager among them, cannot open the display.
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen + "x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,), env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        end = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            raise Skip("the X server (Xvfb) did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()

        out = self.run(["dbus-launch", "--sh-syntax"])
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID"):
            match = re.search(name + r"='?([^';\n]*)'?;", out)
            if not match:
                raise Skip("no D-Bus session")
            self.env[name] = match.group(1)
        self.dbus_pid = int(self.env["DBUS_SESSION_BUS_PID"])

        self.start_window_manager()
        self.spawn([bus_launcher, "--launch-immediately"])
        wait_for("the accessibility bus", lambda: "unix:" in self.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], check=False), timeout=10)

        if self.need_ime:
            self.env.update({"QT_IM_MODULE": "ibus", "GTK_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus",
                             "GSETTINGS_BACKEND": "keyfile"})
            # The engine starts in Hangul mode, 2-set keyboard (else hangul_mode() switches).
            if shutil.which("gsettings"):
                for key, value in (("initial-input-mode", "hangul"), ("hangul-keyboard", "2")):
                    self.run(["gsettings", "set", "org.freedesktop.ibus.engine.hangul", key, value],
                             check=False)
            self.spawn(["ibus-daemon", "--xim", "--panel", "disable", "--replace"])
            try:
                wait_for("the input method", lambda: self.run(["ibus", "engine", "hangul"], check=False) == ""
                         and "hangul" in self.run(["ibus", "engine"], check=False), timeout=20, interval=0.5)
            except Failure:
                raise Skip("the ibus Hangul engine did not start")
        # This process reads the accessibility bus of the new session itself.
        os.environ.update(self.env)
        return self

    def start_window_manager(self):
        """Starts openbox and waits until it manages the screen. What it says goes to a log, so
        that a window manager that stops or hangs is reported with its own words."""
        log_path = os.path.join(self.home, "openbox.log")
        with open(log_path, "wb") as out:
            openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=out, stderr=out,
                                       start_new_session=True)
        self.processes.append(openbox)

        def managing():
            if openbox.poll() is not None:
                return "stopped"
            return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        try:
            state = wait_for("the window manager", managing, timeout=40)
        except Failure:
            state = "hung"
        if state is True:
            return
        with open(log_path, "rb") as said:
            words = said.read().decode("utf-8", "replace").strip()[-600:] or "nothing said"
        if state == "hung":
            # Where it waits: the kernel's wait channel and state of the process.
            try:
                with open("/proc/%d/wchan" % openbox.pid) as wchan, open("/proc/%d/stat" % openbox.pid) as stat:
                    words += " [waiting in %s, state %s]" % (wchan.read(), stat.read().split()[2])
            except OSError:
                pass
        raise Failure("the window manager %s: %s" % (state, words))

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
        if getattr(self, "dbus_pid", 0):
            try:
                os.kill(self.dbus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.home, ignore_errors=True)

    # ---- windows --------------------------------------------------------------------------

    def window_name(self, window):
        out = self.run(["xprop", "-id", str(window), "_NET_WM_NAME"], check=False)
        match = re.search(r'= "(.*)"$', out.strip())
        return match.group(1).encode("latin-1", "backslashreplace").decode("unicode_escape").encode(
            "latin-1").decode("utf-8") if match and "\\" in match.group(1) else (match.group(1) if match else None)

    def stacking(self):
        """Client windows bottom to top, each as (id, caption)."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
        ids = [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out)]
        return [(w, self.window_name(w)) for w in ids]

    def active_window(self):
        out = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False)
        match = re.search(r"0x[0-9a-fA-F]+", out)
        return int(match.group(0), 16) if match else 0

    def window_named(self, caption, timeout=20):
        return wait_for('the window "%s"' % caption,
                        lambda: next((w for w, name in self.stacking() if name == caption), None), timeout)

    def no_window_named(self, caption):
        return all(name != caption for _, name in self.stacking())

    # ---- keyboard and mouse ---------------------------------------------------------------

    def click_at(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        time.sleep(0.2)
        self.run(["xdotool", "click", "1"])
        time.sleep(0.4)

    def keys(self, *keys):
        self.run(["xdotool", "key", "--clearmodifiers", "--delay", "80"] + list(keys))
        time.sleep(0.4)

    def type_keys(self, text):
        for key in text:
            self.run(["xdotool", "key", "--delay", "60", key])
            time.sleep(0.08)
        time.sleep(0.5)


# ---- Orca ---------------------------------------------------------------------------------

# Starts Orca with its debug log written line by line (Orca's own --debug-file buffers it), at
# the level that holds every utterance.
ORCA_LAUNCHER = (
    "import runpy, sys\n"
    "from orca import debug\n"
    "debug.debugLevel = debug.LEVEL_INFO\n"
    "debug.debugFile = open(sys.argv.pop(1), 'w', buffering=1, encoding='utf-8')\n"
    "sys.argv[0] = sys.argv.pop(1)\n"
    "runpy.run_path(sys.argv[0], run_name='__main__')\n")

UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*\{")


def other_orcas():
    out = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True).stdout
    return out.split()


class ScreenReader:
    """Orca beside the desktop, speaking through speech-dispatcher (dummy module, ALSA's null
    device), braille off, all its settings in the desktop's home. What it says is read back from
    its debug log."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.log_path = os.path.join(desktop.home, "orca-debug.log")

    def start(self):
        desktop = self.desktop
        orca = desktop.need("orca")
        speechd = desktop.need("speech-dispatcher")
        if importlib.util.find_spec("orca") is None or importlib.util.find_spec("speechd") is None:
            raise Skip("no Orca or speech-dispatcher for python3")
        if not os.path.exists("/usr/lib/speech-dispatcher-modules/sd_dummy"):
            raise Skip("no speech-dispatcher dummy module")
        config = os.path.join(desktop.env["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        # The server is started here, in the foreground, so that it ends with the desktop; Orca
        # finds its socket in the runtime folder.
        desktop.spawn([speechd, "--run-single", "--timeout", "0"])
        socket = os.path.join(desktop.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        try:
            wait_for("the speech server", lambda: os.path.exists(socket), timeout=20)
        except Failure:
            raise Skip("speech-dispatcher did not start")

        prefs = os.path.join(desktop.home, "orca")
        os.makedirs(prefs)
        general = {"enableBraille": False, "enableBrailleMonitor": False, "enableSound": False,
                   "enableTutorialMessages": False, "firstStart": False}
        with open(os.path.join(prefs, "user-settings.conf"), "w") as conf:
            json.dump({"general": dict(general),
                       "profiles": {"default": dict(general, profile=["Default", "default"])},
                       "keybindings": {}, "pronunciations": {}}, conf)
        # Orca runs once per user and stops when another already runs (another checkout's desktop
        # test, say): wait for that one to end, and start again should one come up meanwhile.
        for attempt in range(3):
            wait_for("the other Orca of this user to end", lambda: not other_orcas(), timeout=120, interval=0.5)
            reader = desktop.spawn([sys.executable, "-c", ORCA_LAUNCHER, self.log_path, orca,
                                    "--user-prefs", prefs])
            # Orca says so once it listens to the desktop.
            wait_for("Orca to start or stop", lambda: reader.poll() is not None or
                               "Screen reader on." in self.said(), timeout=40)
            if reader.poll() is None:
                break
        else:
            raise Failure("Orca stopped at every start (exit status %s)" % reader.returncode)
        if not any("speechdispatcherfactory" in line for line in self.lines()):
            raise Failure("Orca does not speak through speech-dispatcher")

    def tell_last_lines(self, program):
        """What Orca did last, for a failure's report."""
        log("the program %s" % ("runs" if program.poll() is None else "ended with %s" % program.returncode))
        wanted = re.compile(r"SPEECH OUTPUT|ERROR|Traceback|Exception|Dequeued|FLOOD|locusOfFocus from")
        for line in [line for line in self.lines() if wanted.search(line)][-25:]:
            log("orca: " + line[:200])
        if os.environ.get("VEXAL_ORCA_LOG"):
            shutil.copy(self.log_path, os.environ["VEXAL_ORCA_LOG"])

    def lines(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log_file:
                return log_file.read().splitlines()
        except FileNotFoundError:
            return []

    def said(self):
        """Every utterance so far, in order."""
        return [m.group(1) for m in map(UTTERANCE.search, self.lines()) if m]

    def mark(self):
        return len(self.said())

    def wait_said(self, what, check, since, timeout=30):
        """Waits until check(the utterances since `since`) holds; returns them."""
        def heard():
            said = self.said()[since:]
            return said if check(said) else None
        try:
            return wait_for(what, heard, timeout, 0.2)
        except Failure:
            raise Failure("Orca did not say %s; it said %r" % (what, self.said()[since:][-30:]))

    def press(self, key, what, check, timeout=30):
        """Presses `key` and waits until what Orca says after it satisfies `check`."""
        since = self.mark()
        self.desktop.keys(key)
        return self.wait_said(what, check, since, timeout)

    def tab_to(self, role, name, key="Tab", limit=30):
        """Presses Tab (or `key`) until the focus is on the control of `role` and `name`, then
        waits until Orca has said so: "<name> <role>."; returns all it said on the way."""
        start = self.mark()

        def where():
            node = focused_node(app_root())
            return (node.getRoleName(), node.name) if node else None
        for _ in range(limit):
            before = where()
            since = self.mark()
            self.desktop.keys(key)
            now = wait_for("the focus to move from %r" % (before,),
                           lambda: (lambda w: w if w and w != before else None)(where()), timeout=15)
            if now == (role, name):
                self.wait_said("%s %s" % (name, role), lambda said: "%s %s." % (name, role) in said, since)
                return self.said()[start:]
        raise Failure("%s never reached the %s %r" % (key, role, name))


# ---- AT-SPI --------------------------------------------------------------------------------

def app_root(timeout=30):
    import pyatspi
    seen = set()

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None:
                seen.add(app.name)
                if app.name in ("vexal2000", "vexal", "뮤렌 2000"):
                    return app
        return None
    try:
        return wait_for("the program on the accessibility bus", find, timeout, 0.5)
    except Failure:
        raise Failure("the program is not on the accessibility bus (there: %r)" % sorted(seen))


def walk(node, depth=0, limit=12):
    if node is None or depth > limit:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def find_node(root, role, name, timeout=10, showing=True):
    import pyatspi

    def find():
        for node in walk(root):
            try:
                if node.getRoleName() == role and node.name == name:
                    if not showing or node.getState().contains(pyatspi.STATE_SHOWING):
                        return node
            except Exception:
                continue
        return None
    return wait_for('%s "%s"' % (role, name), find, timeout, 0.3)


def focused_node(root):
    """The control that has the keyboard in the active window, or None."""
    import pyatspi
    active = None
    for i in range(root.childCount):
        try:
            window = root.getChildAtIndex(i)
            if window.getState().contains(pyatspi.STATE_ACTIVE):
                active = window
        except Exception:
            continue

    def find(node, depth):
        try:
            state = node.getState()
            role = node.getRoleName()
        except Exception:
            return None
        focused = state.contains(pyatspi.STATE_FOCUSED)
        if role in ("table", "list"):
            # Its current cell says it is focused also when the list is not: look inside
            # only when the list itself has the keyboard.
            if not focused:
                return None
            for i in range(node.childCount):
                try:
                    child = node.getChildAtIndex(i)
                    if child.getState().contains(pyatspi.STATE_FOCUSED):
                        return child
                except Exception:
                    continue
            return node
        if focused and role not in ("frame", "dialog", "window"):
            return node
        if depth < 12:
            for i in range(node.childCount):
                try:
                    found = find(node.getChildAtIndex(i), depth + 1)
                except Exception:
                    found = None
                if found:
                    return found
        return None
    return find(active, 0) if active else None


def window_node(root, caption, timeout=10):
    def find():
        for node in walk(root, limit=2):
            try:
                if node.name == caption and node.getRoleName() in ("dialog", "frame", "window"):
                    return node
            except Exception:
                continue
        return None
    return wait_for('the window "%s" on the accessibility bus' % caption, find, timeout, 0.3)


def centre(node):
    import pyatspi
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


# ---- the scenarios -------------------------------------------------------------------------

def start_program(desktop, vexal, folder):
    program = desktop.spawn([vexal], cwd=folder)
    desktop.window_named("뮤렌 2000", timeout=40)
    time.sleep(1.0)
    return program


def dump_names(desktop, vexal_dbz, book):
    out = subprocess.run([vexal_dbz, "dump", book], capture_output=True, text=True, timeout=20).stdout
    return [line.split(",")[0].strip('"') for line in out.splitlines()[1:]]


def hangul_mode(desktop, box):
    """Puts the Hangul engine into Hangul mode. Typed there, "gk" is 하 being composed, which
    the box's text does not hold yet; in Latin mode the box holds "gk"."""
    for toggle in (None, "Hangul", "shift+space"):
        if toggle:
            desktop.keys(toggle)
        desktop.type_keys("gk")
        latin = text_of(box).endswith("gk")
        desktop.keys(*["BackSpace"] * 4)
        if not latin:
            return
    raise Skip("the Hangul engine does not take the keys typed")


def scenario_hangul(desktop, vexal, vexal_dbz, folder):
    # Keys 2-set: ghd 홍, rlf 길, ehd 동.
    keys = list("ghdrlfehd")
    root = app_root()
    search_box = find_node(root, "text", "검색")
    desktop.click_at(*centre(search_box))  # the click clears the greeting
    hangul_mode(desktop, search_box)

    # Ctrl+A with the focus in the quick search box opens the add dialog.
    desktop.keys("ctrl+a")
    desktop.window_named("뮤렌 추가")
    dialog_root = window_node(app_root(), "뮤렌 추가")
    name_box = find_node(dialog_root, "text", "이 름")
    desktop.click_at(*centre(name_box))
    desktop.type_keys(keys)
    shown = text_of(name_box)
    log("add dialog: the name box holds %r before the click (the last syllable is being composed)" % shown)
    save = find_node(dialog_root, "push button", "저장")
    desktop.click_at(*centre(save))
    wait_for("the add dialog to close", lambda: desktop.no_window_named("뮤렌 추가"), 15)
    time.sleep(1.5)  # the book is counted again and page 1 shown

    search_box = find_node(app_root(), "text", "검색")
    desktop.click_at(*centre(search_box))
    desktop.type_keys(keys)
    log("quick search: the box holds %r before the click" % text_of(search_box))
    desktop.click_at(*centre(find_node(app_root(), "push button", "검색")))
    time.sleep(1.0)
    found = text_of(find_node(app_root(), "text", "이 름"))
    missed = not desktop.no_window_named("검색 보고")
    desktop.keys("alt+x")  # 프로그램 종료
    time.sleep(1.0)
    names = dump_names(desktop, vexal_dbz, os.path.join(folder, "Vexal.DBZ"))
    log("stored names: %r; detail panel after the quick search: %r" % (names, found))
    if names[:1] != ["홍길동"]:
        raise Failure("the add dialog stored %r instead of 홍길동" % names[:1])
    if missed or found != "홍길동":
        raise Failure("the quick search did not find 홍길동 (shown: %r, not-found box: %s)" % (found, missed))


def scenario_stacking(desktop, vexal, vexal_dbz, folder):
    main = desktop.window_named("뮤렌 2000")
    # Delete with no row chosen: the progress window is up when the box comes.
    desktop.run(["xdotool", "windowactivate", "--sync", str(main)], check=False)
    desktop.keys("ctrl+d")
    box = desktop.window_named("예외 표시기")
    progress = desktop.window_named("데이타 삭제중...")
    time.sleep(1.0)
    order = [w for w, _ in desktop.stacking()]
    log("stacking, bottom to top: %r" % desktop.stacking())
    if order.index(box) < order.index(progress):
        raise Failure("the message box is below the progress window")
    if desktop.active_window() != box:
        raise Failure("the message box does not have the keyboard (active: %#x)" % desktop.active_window())
    captions = [name for _, name in desktop.stacking()]
    for caption in captions:
        if caption and "—" in caption:
            raise Failure("a caption carries an appended name: %r" % caption)
    desktop.keys("Return")
    wait_for("the progress window to close", lambda: desktop.no_window_named("데이타 삭제중..."), 15)
    if desktop.no_window_named("뮤렌 2000"):
        raise Failure("the main window went away")


def label_names(root):
    names = set()
    for node in walk(root):
        try:
            if node.getRoleName() == "label":
                names.add(node.name)
        except Exception:
            continue
    return names


def scenario_atspi(desktop, vexal, vexal_dbz, folder):
    root = app_root()
    # The window is up before the book is counted and the clock first ticks: wait until both
    # panels say so, rather than reading them once at a guessed moment.
    def panels_filled():
        names = label_names(root)
        counted = "총 데이타: 16" in names
        clock = any(re.search(r"\d+:\d\d:\d\d", name or "") for name in names)
        return names if counted and clock else None
    try:
        labels = wait_for("the status panels", panels_filled, timeout=20, interval=0.3)
    except Failure:
        labels = label_names(root)
        log("labels: %r" % sorted(labels))
        if "총 데이타: 16" not in labels:
            raise Failure("no label reads 총 데이타: 16")
        raise Failure("no label reads the time")
    log("labels: %r" % sorted(labels))
    selector = find_node(root, "combo box", "페이지")
    if selector.childCount > 0:
        raise Failure("the page selector exposes %d children" % selector.childCount)
    desktop.keys("ctrl+p")
    desktop.window_named("환경 설정")
    setup = app_root()
    names = set()
    for node in walk(setup):
        try:
            if node.getRoleName() == "combo box":
                names.add(node.name)
        except Exception:
            continue
    log("combo boxes: %r" % sorted(names))
    for wanted in ("테두리 색상 변경:", "배경 색상 변경:"):
        if wanted not in names:
            raise Failure("no colour picker is named %r" % wanted)


def extents(node):
    import pyatspi
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def check_on_screen(what, node, width=800, height=600):
    x, y, w, h = extents(node)
    log("%s: %dx%d at %d,%d" % (what, w, h, x, y))
    if x < 0 or y < 0 or x + w > width or y + h > height:
        raise Failure("%s stands off the %dx%d screen: %dx%d at %d,%d" % (what, width, height, w, h, x, y))


def save_on_small_screen(desktop, opener_keys, caption, box, typed, details=False):
    """Opens a person dialog, checks that it and its buttons stand on the screen, types into one
    box and saves with the mouse."""
    desktop.keys(opener_keys)
    desktop.window_named(caption)
    dialog = window_node(app_root(), caption)
    if details:
        desktop.click_at(*centre(find_node(dialog, "push button", "자세한 사항")))
        wait_for("the details", lambda: find_node(dialog, "text", "주 소", timeout=1))
    check_on_screen("the dialog " + caption, dialog)
    save = find_node(dialog, "push button", "저장")
    check_on_screen("its 저장", save)
    check_on_screen("its 취소", find_node(dialog, "push button", "취소"))
    desktop.click_at(*centre(find_node(dialog, "text", box)))
    desktop.type_keys(typed)
    desktop.click_at(*centre(save))
    wait_for("the dialog %s to close" % caption, lambda: desktop.no_window_named(caption), 15)


def scenario_small(desktop, vexal, vexal_dbz, folder):
    book = os.path.join(folder, "Vexal.DBZ")
    check_on_screen("the main window", window_node(app_root(), "뮤렌 2000"))
    # The add dialog with its details shown, then the edit dialog of the person added.
    save_on_small_screen(desktop, "ctrl+a", "뮤렌 추가", "이 름", "new", details=True)
    wait_for("the person added", lambda: dump_names(desktop, vexal_dbz, book)[:1] == ["new"], 15)
    desktop.click_at(*centre(find_node(app_root(), "table cell", "new")))
    save_on_small_screen(desktop, "ctrl+u", "데이타 수정", "나 이", "42")
    out = subprocess.run([vexal_dbz, "dump", book], capture_output=True, text=True, timeout=20).stdout
    if ",42," not in out.splitlines()[1]:
        raise Failure("the edit was not stored: %r" % out.splitlines()[1])


def wm_state(desktop, window):
    """"Normal", "Iconic", or None for a window the window manager has let go (hidden)."""
    out = desktop.run(["xprop", "-id", str(window), "WM_STATE"], check=False)
    match = re.search(r"window state: (\w+)", out)
    return match.group(1) if match else None


def scenario_tray(desktop, vexal, vexal_dbz, folder):
    main = desktop.window_named("뮤렌 2000")
    desktop.run(["xdotool", "windowactivate", "--sync", str(main)], check=False)
    wait_for("the main window to have the keyboard", lambda: desktop.active_window() == main, 15)
    desktop.keys("ctrl+t")
    state = wait_for("the window to be minimised or hidden",
                     lambda: (wm_state(desktop, main) or "hidden") if wm_state(desktop, main) != "Normal" else None,
                     15)
    log("after Ctrl+T the window is %s" % state)
    if state != "Iconic":
        raise Failure("without a notification area Ctrl+T left the window %s" % state)

    second = desktop.spawn([vexal], cwd=folder)
    try:
        code = second.wait(timeout=60)
    except subprocess.TimeoutExpired:
        raise Failure("the second start did not end (windows: %r)" % desktop.stacking())
    if code != 0:
        raise Failure("the second start ended with %d" % code)
    wait_for("the window to be shown again", lambda: wm_state(desktop, main) == "Normal", 15)
    wait_for("the window on top", lambda: [w for w, _ in desktop.stacking()][-1:] == [main], 15)
    log("stacking, bottom to top: %r" % desktop.stacking())
    if len([name for _, name in desktop.stacking() if name == "뮤렌 2000"]) != 1:
        raise Failure("a second window or message came up: %r" % desktop.stacking())


# The people of the orca scenario, first added first: the list shows the last added first.
ORCA_PEOPLE = [("사람%d" % (i + 1), "010-1111-%04d" % (5000 + i), "user%d@example.kr" % (i + 1))
               for i in range(16)]


def scenario_orca(desktop, vexal, vexal_dbz, folder):
    reader = desktop.screen_reader
    rows = list(reversed(ORCA_PEOPLE))  # as the list shows them, page 1 the first 15
    reader.wait_said("the main window", lambda said: "뮤렌 2000 frame." in said, 0, timeout=40)
    reader.wait_said("the list", lambda said: any("table with" in u for u in said), 0)

    # 1. The row moved to is read as its person: the name, then each column with its caption.
    name, mobile, mail = rows[1]
    said = reader.press("Down", "the second row's person", lambda s: name + "." in s and
                        "핸드폰 번호 %s." % mobile in s)
    log("Down: %r" % said)
    if said.index(name + ".") > said.index("핸드폰 번호 %s." % mobile):
        raise Failure("the name is not read first: %r" % said)
    said = reader.press("End", "the page's last person", lambda s: rows[14][0] + "." in s)
    log("End: %r" % said)
    said = reader.press("Home", "the page's first person", lambda s: rows[0][0] + "." in s)
    log("Home: %r" % said)

    # 2. The add dialog: a name typed, 저장 reached by Tab and pressed with Return, the save said.
    # (Insert is Orca's own key: the menu's Ctrl+A opens the dialog.)
    reader.press("ctrl+a", "the add dialog", lambda s: any("뮤렌 추가" in u for u in s))
    desktop.run(["xdotool", "type", "--delay", "80", "Orca"])
    wait_for("the typed name", lambda: text_of(find_node(window_node(app_root(), "뮤렌 추가"), "text", "이 름"))
             == "Orca", timeout=15)
    log("Tab to 저장: %r" % reader.tab_to("push button", "저장"))
    said = reader.press("Return", "the save", lambda s: any("Orca 님을 저장했습니다." in u for u in s))
    log("Return on 저장: %r" % said)
    if dump_names(desktop, vexal_dbz, os.path.join(folder, "Vexal.DBZ"))[:1] != ["Orca"]:
        raise Failure("the save said so but did not store Orca")

    # 3. The find dialog, from the tool bar by keyboard: the person found is read.
    reader.tab_to("push button", "검색 하기", key="shift+Tab")
    reader.press("Return", "the find dialog", lambda s: any("뮤렌 검색" in u for u in s))
    find_root = window_node(app_root(), "뮤렌 검색")
    terms = find_node(find_root, "text", "검색어")
    if not terms.getState().contains(__import__("pyatspi").STATE_FOCUSED):
        reader.tab_to("text", "검색어")
    desktop.keys("ctrl+a", "BackSpace")
    desktop.run(["xdotool", "type", "--delay", "80", "Orca"])
    wait_for("the typed name", lambda: text_of(terms) == "Orca", timeout=15)
    reader.press("Return", "the search's message", lambda s: any("검색 완료" in u for u in s))
    said = reader.press("Return", "the person found", lambda s: any("검색 결과: Orca" in u for u in s))
    log("after the find dialog: %r" % said)
    # The drop-down list is read by its label and its entry.
    said = reader.tab_to("combo box", "검색 방법", key="shift+Tab")
    log("the field list: %r" % said)
    if "이 름." not in said:
        raise Failure("the field list's entry is not read: %r" % said)
    reader.press("Escape", "the main window again", lambda s: any("뮤렌 2000" in u for u in s))

    # 4. The quick search drop-down says that it appeared, and how many it offers.
    # On the way each control is read within its own panel, and the box's start text is read
    # whole and as a hint.
    said = reader.tab_to("text", "검색")
    log("Tab to the quick search box: %r" % said)
    for wanted in ("[DB 컨트롤] panel.", " 검색어 입력 selected.", "안내 문구입니다. 찾을 이름을 입력합니다."):
        if wanted not in said:
            raise Failure("Orca did not say %r on the way: %r" % (wanted, said))
    desktop.run(["xdotool", "type", "--delay", "120", "Orc"])
    said = reader.wait_said("the drop-down", lambda s: any("검색 후보 1명" in u for u in s), reader.mark() - 8)
    log("typing in the quick search box: %r" % said)
    stale = [u for u in reader.said() if re.search(r"\d+ percent", u)]
    if stale:
        raise Failure("Orca read progress: %r" % stale)


SCENARIOS = {"hangul": scenario_hangul, "stacking": scenario_stacking, "atspi": scenario_atspi,
             "small": scenario_small, "tray": scenario_tray, "orca": scenario_orca}


def make_book(vexal_dbz, folder, scenario):
    book = os.path.join(folder, "Vexal.DBZ")
    if scenario == "hangul":
        open(book, "wb").close()
        return
    if scenario == "orca":
        for name, mobile, mail in ORCA_PEOPLE:
            subprocess.run([vexal_dbz, "add", book, "Name=" + name, "HandPhone=" + mobile, "Email=" + mail],
                           check=True, capture_output=True, timeout=20)
        return
    for i in range(16):
        added = subprocess.run([vexal_dbz, "add", book, "Name=사람%d" % (i + 1)], capture_output=True,
                               text=True, timeout=20)
        if added.returncode != 0:
            raise Failure("vexal-dbz add 사람%d stopped with %d: %s"
                          % (i + 1, added.returncode, (added.stdout + added.stderr).strip()))


def main(argv):
    if len(argv) != 4 or argv[1] not in SCENARIOS:
        print(__doc__)
        return 2
    scenario, vexal, vexal_dbz = argv[1], argv[2], argv[3]
    signal.signal(signal.SIGALRM, lambda *_: (_ for _ in ()).throw(Failure("time limit reached")))
    signal.alarm(TIME_LIMITS.get(scenario, TIME_LIMIT))
    try:
        with Desktop(need_ime=scenario == "hangul", screen="800x600" if scenario == "small" else "1280x1024") as desktop:
            folder = os.path.join(desktop.home, "work")
            os.mkdir(folder)
            make_book(vexal_dbz, folder, scenario)
            if scenario == "orca":
                desktop.screen_reader = ScreenReader(desktop)
                desktop.screen_reader.start()
            program = start_program(desktop, vexal, folder)
            try:
                SCENARIOS[scenario](desktop, vexal, vexal_dbz, folder)
            except Failure:
                if getattr(desktop, "screen_reader", None):
                    desktop.screen_reader.tell_last_lines(program)
                raise
            if program.poll() is None:
                program.terminate()
    except Skip as reason:
        print("SKIP desktop %s: %s" % (scenario, reason), flush=True)
        return SKIP
    except Failure as failure:
        print("FAIL desktop %s: %s" % (scenario, failure), flush=True)
        return 1
    print("PASS desktop %s" % scenario, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
