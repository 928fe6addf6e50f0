#!/usr/bin/python3
"""End-to-end checks of the real leksikor program.

Starts a private X server (Xvfb), a window manager (openbox, xfwm4 or
metacity, chosen with --wm) and a private D-Bus session with the
accessibility bus, then runs the program binary in a fresh temporary
directory for each scenario and watches its windows through AT-SPI (pyatspi)
and X (xdotool, xprop, xwininfo). Every wait is bounded; everything started
here is killed in the end, whatever happens.

Exit status: 0 when every scenario passed, 1 otherwise (a missing tool is a
failure too, never a skip).
"""

import argparse
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

STEP_TIMEOUT = 20.0   # seconds, the longest any one step may take
POLL = 0.05

APP_TITLE = "Знамерия"
MAIN_CAPTION = "Лексикор"
SPLASH_TITLE = "Лексикор"
SPLASH_TOWN = "Ольхоборск 2008г"
QUESTION_FILE = "vopros"
CLOSE_TITLE = "Знамерия!"
CLOSE_TEXT = "Вы точно хотите выйти!!"
EXIT_TITLE = "Игра Тест!"
# The standard buttons of the Yes/No questions, in the program's language.
YES = "Да"
NO = "Нет"
HINT_LAST = "тест"
NEXT_CAPTION = "Следующий вопрос"
REST_QUESTION = "Довольны вы своей зарплатой"
REST_ANSWER = "Не может быть"
ABOUT_VERSION = "Version 1.0.1"
SYSINFO_TEXT = "System Information Is Unavailable At This Time"
MACHINE_REGISTRY = "/etc/leksikor/registry.reg"

TOOLS = ["Xvfb", "dbus-daemon", "xdotool", "xwininfo", "xprop"]

# How each window manager is started on the private desktop: no session
# manager, no compositing.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
    "metacity": ["metacity", "--sm-disable", "--no-composite"],
}


class Failure(Exception):
    pass


def log(msg):
    print("[e2e %7.2f] %s" % (time.monotonic() - T0, msg), flush=True)


T0 = time.monotonic()


def kill_group(proc, grace=2.0):
    """Ends proc and every process of its group (each was started in a
    session of its own)."""
    if proc is None:
        return
    try:
        pgid = os.getpgid(proc.pid)
    except ProcessLookupError:
        pgid = None
    for sig in (signal.SIGTERM, signal.SIGKILL):
        if pgid is not None:
            try:
                os.killpg(pgid, sig)
            except ProcessLookupError:
                pass
        try:
            proc.wait(timeout=grace)
            # The leader is gone; make sure no child of its group lingers.
            if pgid is not None:
                try:
                    os.killpg(pgid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            return
        except subprocess.TimeoutExpired:
            continue


def read_line_from_fd(fd, timeout, what):
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise Failure("%s did not report in %.0f s" % (what, timeout))
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failure("%s ended before it reported (got %r)" % (what, data))
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()


class Desktop:
    """Xvfb + a window manager + a private D-Bus session bus."""

    def __init__(self, workdir, wm="openbox"):
        self.workdir = workdir
        self.wm = wm
        self.procs = []
        self.env = None
        self.logs = {}
        self.files = []

    def _log(self, name):
        path = os.path.join(self.workdir, name + ".log")
        self.logs[name] = path
        f = open(path, "wb")
        self.files.append(f)
        return f

    def start(self):
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ)
        for var in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                    "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER", "XAUTHORITY"):
            env.pop(var, None)
        env["XDG_RUNTIME_DIR"] = runtime
        env.setdefault("HOME", self.workdir)

        # X server on the first free display; it writes the number when ready.
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=self._log("xvfb"),
            stderr=subprocess.STDOUT, start_new_session=True, env=env)
        self.procs.append(xvfb)
        os.close(w)
        try:
            display = read_line_from_fd(r, STEP_TIMEOUT, "Xvfb")
        finally:
            os.close(r)
        env["DISPLAY"] = ":" + display
        log("Xvfb on display :%s" % display)

        # Session bus; the accessibility bus is started on demand through it.
        r, w = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:path=%s/bus" % runtime, "--print-address=%d" % w],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=self._log("dbus"),
            stderr=subprocess.STDOUT, start_new_session=True, env=env)
        self.procs.append(bus)
        os.close(w)
        try:
            address = read_line_from_fd(r, STEP_TIMEOUT, "dbus-daemon")
        finally:
            os.close(r)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        log("session bus at %s" % address)

        wm = subprocess.Popen(
            WINDOW_MANAGERS[self.wm], stdin=subprocess.DEVNULL,
            stdout=self._log(self.wm), stderr=subprocess.STDOUT,
            start_new_session=True, env=env)
        self.procs.append(wm)
        self.env = env
        poll_until(lambda: self._wm_ready(), "%s to manage the screen" % self.wm)
        log("%s is running" % self.wm)

    def _wm_ready(self):
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def run(self, argv, check=True, timeout=STEP_TIMEOUT):
        try:
            res = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            if check:
                raise Failure("%s did not finish in %.0f s" % (" ".join(argv), timeout))
            return ""
        if check and res.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(argv),
                                             res.stderr.decode(errors="replace")))
        return res.stdout.decode(errors="replace")

    def activate(self, wid):
        """Gives the window the focus through the window manager, as a click
        on it would."""
        self.run(["xdotool", "windowactivate", "--sync", wid], check=False, timeout=3)

    def stop(self):
        for proc in reversed(self.procs):
            kill_group(proc)
        self.procs = []
        for f in self.files:
            f.close()
        self.files = []

    def screenshot(self, path):
        if shutil.which("import"):
            self.run(["import", "-window", "root", path], check=False)


def poll_until(pred, what, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = pred()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(POLL)


# ---------------------------------------------------------------- AT-SPI view

class Node:
    def __init__(self, role, name, showing, children):
        self.role, self.name, self.showing, self.children = role, name, showing, children

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def texts(self):
        return [n.name for n in self.walk() if n.name]

    def describe(self, indent=0, out=None):
        out = [] if out is None else out
        out.append("%s%s %r%s" % ("  " * indent, self.role, self.name,
                                  "" if self.showing else " (not showing)"))
        for c in self.children:
            c.describe(indent + 1, out)
        return out


def snapshot_node(acc, depth, budget):
    import pyatspi
    budget[0] -= 1
    role = acc.getRoleName()
    name = acc.name or ""
    states = acc.getState()
    showing = states.contains(pyatspi.STATE_SHOWING)
    children = []
    if depth > 0 and budget[0] > 0:
        for i in range(min(acc.childCount, 200)):
            child = acc.getChildAtIndex(i)
            if child is not None:
                children.append(snapshot_node(child, depth - 1, budget))
    return Node(role, name, showing, children)


def app_windows(pid):
    """The program's top-level windows as seen through AT-SPI, or None when
    the program does not answer (not yet on the bus, or busy)."""
    import pyatspi
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            try:
                if app.get_process_id() != pid:
                    continue
            except Exception:
                continue
            budget = [2000]
            return [snapshot_node(app.getChildAtIndex(j), 8, budget)
                    for j in range(app.childCount)
                    if app.getChildAtIndex(j) is not None]
    except Exception:
        return None
    return None


def find_accessible(pid, pred):
    """The first live accessible of the program for which pred holds."""
    import pyatspi
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None or app.get_process_id() != pid:
                continue
            stack = [app]
            while stack:
                acc = stack.pop()
                if acc is not app and pred(acc):
                    return acc
                for j in range(min(acc.childCount, 200)):
                    child = acc.getChildAtIndex(j)
                    if child is not None:
                        stack.append(child)
    except Exception:
        return None
    return None


def press(acc):
    """Presses a button through its accessible action."""
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            return action.doAction(i)
    if action.nActions:
        return action.doAction(0)
    raise Failure("button %r has no action" % acc.name)


# ------------------------------------------------------------------- X view

def x_windows(desk, pid):
    """Visible top-level X windows of the program: (id, name, geometry)."""
    out = desk.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    wins = []
    for wid in out.split():
        name = desk.run(["xdotool", "getwindowname", wid], check=False).strip()
        geom = desk.run(["xdotool", "getwindowgeometry", wid], check=False)
        size = ""
        for line in geom.splitlines():
            if "Geometry:" in line:
                size = line.split("Geometry:", 1)[1].strip()
        wins.append((wid, name, size))
    return wins


# Bits of _MOTIF_WM_HINTS: flags, then functions and decorations.
MWM_HINTS_FUNCTIONS = 1 << 0
MWM_HINTS_DECORATIONS = 1 << 1
MWM_FUNC_ALL = 1 << 0
MWM_FUNC_MINIMIZE = 1 << 3
MWM_FUNC_MAXIMIZE = 1 << 4
MWM_DECOR_ALL = 1 << 0
MWM_DECOR_MINIMIZE = 1 << 5
MWM_DECOR_MAXIMIZE = 1 << 6


def xprop_numbers(desk, args):
    """The numbers of one property, as xprop prints them (decimal or hex),
    or [] when it is not set."""
    out = desk.run(["xprop"] + args, check=False)
    # "NAME(TYPE) = 1, 2" for numbers, "NAME(WINDOW): window id # 0x1" for
    # a window.
    if "=" in out:
        values = out.split("=", 1)[1]
    elif "#" in out:
        values = out.split("#", 1)[1]
    else:
        return []
    values = values.replace(",", " ").split()
    numbers = []
    for v in values:
        try:
            numbers.append(int(v, 0))
        except ValueError:
            pass
    return numbers


def window_state(desk, wid):
    """WM_STATE of a managed window: "Normal", "Iconic", or None."""
    out = desk.run(["xprop", "-id", str(wid), "WM_STATE"], check=False)
    for line in out.splitlines():
        if "window state:" in line:
            return line.split(":", 1)[1].strip()
    return None


def window_geometry(desk, wid):
    """(x, y, width, height, viewable) of a window's client area on the
    screen, from xwininfo."""
    out = desk.run(["xwininfo", "-id", str(wid)], check=False)
    fields = {}
    for line in out.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            fields[key.strip()] = value.strip()
    try:
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]),
                fields.get("Map State") == "IsViewable")
    except (KeyError, ValueError):
        return None


def work_area(desk):
    """The screen's area that windows may fill: _NET_WORKAREA of the first
    desktop, else the whole root window."""
    area = xprop_numbers(desk, ["-root", "_NET_WORKAREA"])
    if len(area) >= 4:
        return tuple(area[:4])
    root = window_geometry(desk, "root") or (0, 0, 0, 0, True)
    return root[:4]


def active_window(desk):
    out = desk.run(["xdotool", "getactivewindow"], check=False).strip()
    return int(out) if out.isdigit() else None


def new_x_window(desk, prog, name, known, what):
    """Waits for a visible X window of the program with this name that is
    none of the known ones."""
    return poll_until(lambda: next((int(w) for w, n, _ in x_windows(desk, prog.pid)
                                    if n == name and int(w) not in known), None),
                      what)


def key(desk, keys, what):
    desk.run(["xdotool", "key", "--clearmodifiers", keys])
    log("pressed %s (%s)" % (keys, what))


def check_main_window_maximised(desk, prog, wid):
    """The main window is maximised to the screen's work area, as the window
    manager says and as its frame shows, and it asks for neither a minimise
    nor a maximise function or button (some window managers honour that)."""
    seen = {}

    def settled():
        state = desk.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], check=False)
        geom = window_geometry(desk, wid)
        extents = xprop_numbers(desk, ["-id", str(wid), "_NET_FRAME_EXTENTS"]) or [0, 0, 0, 0]
        hints = xprop_numbers(desk, ["-id", str(wid), "_MOTIF_WM_HINTS"])
        area = work_area(desk)
        seen.update(state=state.strip(), geometry=geom, extents=extents, hints=hints, area=area)
        if "MAXIMIZED_HORZ" not in state or "MAXIMIZED_VERT" not in state or not geom:
            return None
        left, right, top, bottom = extents[:4]
        frame = (geom[0] - left, geom[1] - top, geom[2] + left + right, geom[3] + top + bottom)
        seen["frame"] = frame
        if frame != area:
            return None
        if len(hints) < 3 or not hints[0] & MWM_HINTS_FUNCTIONS:
            return None
        functions, decorations = hints[1], hints[2]
        if functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE):
            return None
        if hints[0] & MWM_HINTS_DECORATIONS and decorations & (
                MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE):
            return None
        return frame

    try:
        poll_until(settled, "the main window to fill the work area", timeout=5)
    except Failure as e:
        raise Failure("%s under %s: %s" % (e, desk.wm, seen))
    log("%s: main window maximised under %s: client %s, frame %s = work area, "
        "Motif hints %s" % (prog.name, desk.wm, seen["geometry"][:4], seen["frame"],
                            [hex(h) for h in seen["hints"]]))


# ---------------------------------------------------------------- scenarios

class Program:
    def __init__(self, desk, binary, cwd, name):
        self.desk, self.cwd, self.name = desk, cwd, name
        env = dict(desk.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_ACCESSIBILITY"] = "1"
        env.setdefault("LANG", "C.UTF-8")
        self.log_path = os.path.join(desk.workdir, name + ".program.log")
        with open(self.log_path, "wb") as out:
            self.proc = subprocess.Popen(
                [binary], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.proc.pid
        self.seen = []   # observations, for the report on failure
        log("%s: started program, pid %d, in %s" % (name, self.pid, cwd))

    def windows(self):
        wins = app_windows(self.pid)
        return wins or []

    def showing(self, pred, windows=None):
        for w in self.windows() if windows is None else windows:
            if w.showing and pred(w):
                return w
        return None

    def exited(self):
        return self.proc.poll() is not None

    def note(self):
        """Remembers what the program shows now, and returns its windows."""
        wins = self.windows()
        entry = (round(time.monotonic() - T0, 2),
                 [(w.role, w.name, w.showing) for w in wins],
                 x_windows(self.desk, self.pid) if not self.exited() else [])
        if not self.seen or self.seen[-1][1:] != entry[1:]:
            self.seen.append(entry)
        return wins

    def wait_exit(self, timeout=STEP_TIMEOUT):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.0f s" % timeout)

    def report(self):
        lines = ["--- what %s showed (time, AT-SPI windows, X windows):" % self.name]
        for t, wins, xwins in self.seen:
            lines.append("  %7.2f  %s  X: %s" % (t, wins, xwins))
        if not self.exited():
            lines.append("--- AT-SPI tree now:")
            for w in self.windows():
                lines.extend("  " + l for l in w.describe())
            lines.append("--- X windows now: %s" % x_windows(self.desk, self.pid))
        else:
            lines.append("--- exit status: %s" % self.proc.returncode)
        try:
            with open(self.log_path, "rb") as f:
                text = f.read().decode(errors="replace")
            lines.append("--- program output:\n" + (text[-4000:] or "(none)"))
        except OSError:
            pass
        return "\n".join(lines)

    def stop(self):
        kill_group(self.proc)


def is_splash(w):
    texts = w.texts()
    return SPLASH_TITLE in texts and SPLASH_TOWN in texts and w.name != MAIN_CAPTION


def is_main(w):
    return w.name == MAIN_CAPTION and w.role in ("frame", "window")


def is_error_box(w):
    return w.name == APP_TITLE and w.role in ("dialog", "alert", "frame", "window")


def wait_for(prog, pred, what, timeout=STEP_TIMEOUT):
    def check():
        w = prog.showing(pred, prog.note())
        if w:
            return w
        if prog.exited():
            raise Failure("the program ended (status %s) while waiting for %s"
                          % (prog.proc.returncode, what))
        return None
    w = poll_until(check, what, timeout)
    log("%s: %s is showing" % (prog.name, what))
    return w


def main_x_window(desk, prog):
    for wid, name, _ in x_windows(desk, prog.pid):
        if name == MAIN_CAPTION:
            return wid
    return None


def answer_close_question(desk, prog, wid, button):
    """Closes the main window through the window manager (Alt+F4) and answers
    the closing question: "Нет" through its button, "Да" with Enter, which
    must be the default."""
    desk.activate(wid)
    desk.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])
    log("start: pressed Alt+F4 on the main window")
    box = wait_for(prog, lambda w: w.name == CLOSE_TITLE,
                   "the closing question \"%s\"" % CLOSE_TITLE)
    texts = box.texts()
    if not any(t.strip() == CLOSE_TEXT for t in texts):
        raise Failure("the closing question does not read %r: %r" % (CLOSE_TEXT, texts))
    if button == YES:
        box_wid = poll_until(lambda: next((w for w, n, _ in x_windows(desk, prog.pid)
                                           if n == CLOSE_TITLE), None),
                             "the closing question's X window")
        desk.activate(box_wid)
        desk.run(["xdotool", "key", "--clearmodifiers", "Return"])
        log("start: answered with Enter")
        return
    target = poll_until(lambda: find_accessible(
        prog.pid, lambda a: a.getRoleName() == "push button" and a.name == button),
        "the %s button of the closing question" % button)
    press(target)
    log("start: answered %s" % button)


def scenario_start(desk, binary, fixture, tmp):
    """With a question file: the splash, then the main window, maximised;
    closing it asks first, and only Yes ends the program, with status 0."""
    cwd = os.path.join(tmp, "start")
    os.mkdir(cwd)
    shutil.copy(fixture, os.path.join(cwd, QUESTION_FILE))
    prog = Program(desk, binary, cwd, "start")
    try:
        wait_for(prog, is_splash, "the splash")
        if prog.showing(is_main):
            raise Failure("the main window is showing together with the splash")
        wait_for(prog, is_main, "the main window \"%s\"" % MAIN_CAPTION)
        if prog.showing(is_splash):
            raise Failure("the splash is still showing beside the main window")

        wid = poll_until(lambda: main_x_window(desk, prog), "the main window's X window")
        check_main_window_maximised(desk, prog, wid)

        answer_close_question(desk, prog, wid, NO)
        wait_for(prog, lambda w: is_main(w) and not prog.showing(
            lambda b: b.name == CLOSE_TITLE), "the main window alone after No")
        answer_close_question(desk, prog, wid, YES)
        status = prog.wait_exit()
        log("start: the program ended with status %d" % status)
        if status != 0:
            raise Failure("the program ended with status %d after Yes, not 0" % status)
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


def error_report_ends_program(prog, name, parts):
    """Waits for the error report, alone on the screen and reading every one
    of parts, presses its OK; the program must then end with a non-zero
    status."""
    box = wait_for(prog, is_error_box, "the error report \"%s\"" % APP_TITLE)
    text = " ".join(box.texts())
    for part in parts:
        if part not in text:
            raise Failure("the error report does not read %r: %r" % (part, text))
    if prog.showing(is_main):
        raise Failure("the main window is showing with the error report")
    if prog.showing(is_splash):
        raise Failure("the splash is still showing with the error report")
    log("%s: the report reads %r" % (name, text))
    ok = poll_until(lambda: find_accessible(
        prog.pid, lambda a: a.getRoleName() == "push button" and a.name == "OK"),
        "the OK button of the error report")
    press(ok)
    status = prog.wait_exit()
    log("%s: the program ended with status %d" % (name, status))
    if status == 0:
        raise Failure("the program ended with status 0 after the error report")


def scenario_missing_file(desk, binary, fixture, tmp):
    """No question file: after the splash, the error report; dismissing it
    ends the program with a non-zero status."""
    cwd = os.path.join(tmp, "missing")
    os.mkdir(cwd)
    prog = Program(desk, binary, cwd, "missing")
    try:
        wait_for(prog, is_splash, "the splash")
        error_report_ends_program(prog, "missing", [QUESTION_FILE])
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


class QuestionFileWatch:
    """Puts the fixture in place as the question file, a regular file, and
    watches it with inotify, so that any opening of it by the program is seen
    for sure (the program refuses a named pipe there without opening it)."""

    IN_OPEN = 0x20
    IN_NONBLOCK = os.O_NONBLOCK

    def __init__(self, path, fixture):
        shutil.copyfile(fixture, path)
        self.path = path
        self._opened = False
        libc = ctypes.CDLL(None, use_errno=True)
        self._fd = libc.inotify_init1(self.IN_NONBLOCK)
        if self._fd < 0:
            raise Failure("inotify_init1 failed: errno %d" % ctypes.get_errno())
        if libc.inotify_add_watch(self._fd, os.fsencode(path), self.IN_OPEN) < 0:
            os.close(self._fd)
            raise Failure("inotify_add_watch failed: errno %d" % ctypes.get_errno())

    @property
    def opened(self):
        if not self._opened and self._fd >= 0:
            try:
                if os.read(self._fd, 4096):
                    self._opened = True
                    log("the program opened %s" % QUESTION_FILE)
            except BlockingIOError:
                pass
        return self._opened

    def stop(self):
        if self._fd >= 0:
            self.opened   # take any event still queued
            os.close(self._fd)
            self._fd = -1


def scenario_key_on_splash(desk, binary, fixture, tmp):
    """A typed key on the splash ends the program with status 0; the question
    file is never opened and no main window appears."""
    cwd = os.path.join(tmp, "key")
    os.mkdir(cwd)
    watch = QuestionFileWatch(os.path.join(cwd, QUESTION_FILE), fixture)
    prog = Program(desk, binary, cwd, "key")
    try:
        wait_for(prog, is_splash, "the splash")
        wins = poll_until(lambda: [w for w in x_windows(desk, prog.pid)
                                   if w[1] != MAIN_CAPTION], "the splash's X window")
        wid = wins[0][0]
        desk.activate(wid)
        desk.run(["xdotool", "key", "--clearmodifiers", "a"])
        log("key: typed 'a' on window %s" % wid)

        def ended():
            if prog.showing(is_main, prog.note()) or any(n == MAIN_CAPTION for _, n, _ in prog.seen[-1][2]):
                raise Failure("the main window appeared after a key on the splash")
            return prog.exited()
        poll_until(ended, "the program to end after the key")
        watch.stop()
        status = prog.proc.returncode
        log("key: the program ended with status %d" % status)
        if watch.opened:
            raise Failure("the program opened %s after a key on the splash" % QUESTION_FILE)
        if status != 0:
            raise Failure("the program ended with status %d, not 0" % status)
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        watch.stop()
        prog.stop()


def scenario_held_pipe(desk, binary, fixture, tmp):
    """The question file is a named pipe that another program holds open and
    never writes to: the program reports a file-system error (run-time error
    75) instead of waiting on the pipe, and ends with a non-zero status once
    the report is dismissed."""
    cwd = os.path.join(tmp, "held-pipe")
    os.mkdir(cwd)
    path = os.path.join(cwd, QUESTION_FILE)
    os.mkfifo(path)
    # Read and write: opens at once, and keeps a writer on the pipe.
    writer = os.open(path, os.O_RDWR | os.O_NONBLOCK)
    prog = Program(desk, binary, cwd, "held-pipe")
    try:
        wait_for(prog, is_splash, "the splash")
        error_report_ends_program(prog, "held-pipe", ["Run-time error '75'",
                                                      "Path/File access error",
                                                      QUESTION_FILE, "is a named pipe"])
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()
        os.close(writer)


def is_showing(acc):
    import pyatspi
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def start_to_main(desk, binary, fixture, tmp, name):
    """The program started on the fixture, its main window up; returns the
    program and the main window's X window."""
    cwd = os.path.join(tmp, name)
    os.mkdir(cwd)
    shutil.copy(fixture, os.path.join(cwd, QUESTION_FILE))
    prog = Program(desk, binary, cwd, name)
    try:
        wait_for(prog, is_main, "the main window \"%s\"" % MAIN_CAPTION)
        wid = poll_until(lambda: main_x_window(desk, prog), "the main window's X window")
    except Failure:
        print(prog.report(), flush=True)
        prog.stop()
        raise
    return prog, wid


def question_buttons(desk, prog, main_wid, keys, title):
    """Raises a Yes/No question of the main window with keys and returns the
    names of its push buttons, the box left open."""
    desk.activate(main_wid)
    desk.run(["xdotool", "key", "--clearmodifiers", keys])
    box = wait_for(prog, lambda w: w.name == title, "the question \"%s\"" % title)
    return sorted(n.name for n in box.walk() if n.role == "push button")


def scenario_question_language(desk, binary, fixture, tmp):
    """The closing question and the exit question offer "Да" and "Нет";
    "Нет" keeps the program running."""
    prog, wid = start_to_main(desk, binary, fixture, tmp, "language")
    try:
        hint = "the hint animation's last step \"%s\"" % HINT_LAST
        wait_for(prog, lambda w: is_main(w) and HINT_LAST in w.texts(), hint)
        for keys, title in (("alt+F4", CLOSE_TITLE), ("F3", EXIT_TITLE)):
            names = question_buttons(desk, prog, wid, keys, title)
            log("language: %s offers %r" % (title, names))
            if names != sorted([YES, NO]):
                raise Failure("the question \"%s\" offers %r, not %r and %r"
                              % (title, names, YES, NO))
            no = poll_until(lambda: find_accessible(
                prog.pid, lambda a: a.getRoleName() == "push button" and a.name == NO),
                "the %s button of \"%s\"" % (NO, title))
            press(no)
            wait_for(prog, lambda w: is_main(w) and not prog.showing(
                lambda b: b.name == title), "the main window alone after %s" % NO)
        if prog.exited():
            raise Failure("the program ended after %s" % NO)
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


def scenario_hidden_press(desk, binary, fixture, tmp):
    """Between games the answer buttons are hidden: a screen reader's press
    on each of them changes nothing on the window."""
    prog, wid = start_to_main(desk, binary, fixture, tmp, "hidden")
    try:
        hint = "the hint animation's last step \"%s\"" % HINT_LAST
        main = wait_for(prog, lambda w: is_main(w) and HINT_LAST in w.texts(), hint)
        hidden = [n.name for n in main.walk() if n.role == "push button" and not n.showing
                  and n.name and n.name != NEXT_CAPTION]
        if len(hidden) != 4:
            raise Failure("expected the 4 hidden answer buttons, found %r" % hidden)
        labels_before = sorted(n.name for n in main.walk() if n.role == "label" and n.showing
                               and n.name and ":" not in n.name)
        for name in hidden:
            acc = poll_until(lambda: find_accessible(
                prog.pid, lambda a: a.getRoleName() == "push button" and a.name == name
                and not is_showing(a)), "the hidden answer button %r" % name)
            press(acc)
            log("hidden: pressed the hidden answer button %r" % name)
        # A press is a click a moment later; give it ten times that moment.
        time.sleep(1.0)
        main = wait_for(prog, is_main, "the main window after the presses")
        labels_after = sorted(n.name for n in main.walk() if n.role == "label" and n.showing
                              and n.name and ":" not in n.name)
        shown_buttons = [n.name for n in main.walk() if n.role == "push button" and n.showing]
        log("hidden: labels %r, buttons showing %r" % (labels_after, shown_buttons))
        if labels_after != labels_before:
            raise Failure("the labels changed from %r to %r" % (labels_before, labels_after))
        if shown_buttons:
            raise Failure("buttons showing after the presses: %r" % shown_buttons)
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


def scenario_alt_key_on_splash(desk, binary, fixture, tmp):
    """Alt or the Windows key with a letter types no character: the splash
    stays and hands over to the main window."""
    cwd = os.path.join(tmp, "altkey")
    os.mkdir(cwd)
    shutil.copy(fixture, os.path.join(cwd, QUESTION_FILE))
    prog = Program(desk, binary, cwd, "altkey")
    try:
        wait_for(prog, is_splash, "the splash")
        wins = poll_until(lambda: [w for w in x_windows(desk, prog.pid)
                                   if w[1] != MAIN_CAPTION], "the splash's X window")
        desk.activate(wins[0][0])
        for keys in ("alt+a", "super+a"):
            desk.run(["xdotool", "key", "--clearmodifiers", keys])
            log("altkey: pressed %s on the splash" % keys)
        wait_for(prog, is_main, "the main window after the hand-over")
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


def scenario_enter_on_rest(desk, binary, fixture, tmp):
    """On the rest window, Enter presses the focused "Да"."""
    prog, wid = start_to_main(desk, binary, fixture, tmp, "rest")
    try:
        desk.activate(wid)
        desk.run(["xdotool", "key", "--clearmodifiers", "F8"])
        wait_for(prog, lambda w: w.name == APP_TITLE and REST_QUESTION in w.texts(),
                 "the rest window")
        rest = poll_until(lambda: next((w for w, n, _ in x_windows(desk, prog.pid)
                                        if n == APP_TITLE), None), "the rest window's X window")
        desk.activate(rest)
        desk.run(["xdotool", "key", "--clearmodifiers", "Return"])
        log("rest: pressed Enter")
        wait_for(prog, lambda w: w.name == APP_TITLE and REST_ANSWER in w.texts(),
                 "the answer \"%s\"" % REST_ANSWER, timeout=5)
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


def open_help_window(desk, prog, main_wid, keys, text, known):
    """Opens a help window from the main window with its function key;
    returns its X window once it shows text."""
    desk.activate(str(main_wid))
    key(desk, keys, "in the main window")
    wait_for(prog, lambda w: text in w.texts(), "the window with %r" % text)
    return new_x_window(desk, prog, APP_TITLE, known, "the X window with %r" % text)


def wait_back_and_active(desk, wid, what):
    """Waits for a window to be shown in its normal state and active."""
    def back():
        geom = window_geometry(desk, wid)
        return (window_state(desk, wid) == "Normal" and geom and geom[4]
                and active_window(desk) == wid)
    try:
        poll_until(back, "%s to come back, active" % what)
    except Failure as e:
        raise Failure("%s (state %s, active window %s)" % (
            e, window_state(desk, wid), active_window(desk)))


def scenario_about_minimise(desk, binary, fixture, tmp):
    """Minimised by the window manager, the about box (off the task bar, no
    minimise button) comes back at once with the keys in it; the rest window
    (in the task bar) stays minimised until "Отдых" shows it again."""
    prog, wid = start_to_main(desk, binary, fixture, tmp, "minimise")
    main_wid = int(wid)
    try:
        rest_wid = open_help_window(desk, prog, main_wid, "F8", REST_QUESTION, {main_wid})
        about_wid = open_help_window(desk, prog, main_wid, "F6", ABOUT_VERSION,
                                     {main_wid, rest_wid})
        desk.run(["xdotool", "windowminimize", str(about_wid)])
        desk.run(["xdotool", "windowminimize", str(rest_wid)])
        log("minimise: asked the window manager to minimise the about box, then the rest window")
        # The window manager takes requests in order: once the rest window
        # is minimised, so was the about box.
        poll_until(lambda: window_state(desk, rest_wid) == "Iconic",
                   "the rest window to be minimised")

        wait_back_and_active(desk, about_wid, "the about box")
        log("minimise: the about box is back and active")
        key(desk, "Escape", "in the about box")
        wait_for(prog, lambda w: is_main(w) and not prog.showing(
            lambda a: ABOUT_VERSION in a.texts()), "the about box to close on Esc")

        if window_state(desk, rest_wid) != "Iconic":
            raise Failure("the rest window did not stay minimised: %s"
                          % window_state(desk, rest_wid))
        desk.activate(str(main_wid))
        key(desk, "F8", "in the main window")

        wait_back_and_active(desk, rest_wid, "the rest window")
        log("minimise: \"Отдых\" brought the rest window back, active")
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


def scenario_sysinfo_keys(desk, binary, fixture, tmp):
    """"System Info" without a registered tool: the message stays on top of
    the about box (transient for it); answered with Enter, it hands the keys
    back to the about box, so that Esc closes the box."""
    if os.path.exists(MACHINE_REGISTRY):
        raise Failure("%s exists here; this scenario needs a machine without a "
                      "registered system information tool" % MACHINE_REGISTRY)
    prog, wid = start_to_main(desk, binary, fixture, tmp, "sysinfo")
    main_wid = int(wid)
    try:
        about_wid = open_help_window(desk, prog, main_wid, "F6", ABOUT_VERSION, {main_wid})
        desk.activate(str(about_wid))
        key(desk, "alt+s", "in the about box")
        wait_for(prog, lambda w: any(t.strip() == SYSINFO_TEXT for t in w.texts()),
                 "the message %r" % SYSINFO_TEXT)
        box_wid = new_x_window(desk, prog, APP_TITLE, {main_wid, about_wid},
                               "the message's X window")
        owner = xprop_numbers(desk, ["-id", str(box_wid), "WM_TRANSIENT_FOR"])
        if owner[:1] != [about_wid]:
            raise Failure("the message is transient for %s, not for the about box %s"
                          % (owner, about_wid))
        desk.activate(str(box_wid))
        key(desk, "Return", "in the message")
        poll_until(lambda: not (window_geometry(desk, box_wid) or (0, 0, 0, 0, False))[4],
                   "the message to close")
        try:
            poll_until(lambda: active_window(desk) == about_wid,
                       "the about box to be active again")
        except Failure as e:
            raise Failure("%s (active window %s, main window %s)"
                          % (e, active_window(desk), main_wid))
        key(desk, "Escape", "after the message")
        wait_for(prog, lambda w: is_main(w) and not prog.showing(
            lambda a: ABOUT_VERSION in a.texts()), "the about box to close on Esc")
        if prog.exited():
            raise Failure("the program ended with the about box")
    except Failure:
        print(prog.report(), flush=True)
        raise
    finally:
        prog.stop()


SCENARIOS = {
    "start": scenario_start,
    "missing-file": scenario_missing_file,
    "key-on-splash": scenario_key_on_splash,
    "held-pipe": scenario_held_pipe,
    "question-language": scenario_question_language,
    "hidden-press": scenario_hidden_press,
    "alt-key-on-splash": scenario_alt_key_on_splash,
    "enter-on-rest": scenario_enter_on_rest,
    "about-minimise": scenario_about_minimise,
    "sysinfo-keys": scenario_sysinfo_keys,
}


def main():
    # Killed from outside (a CTest time-out, say): still clean up below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: terminated"))
    signal.signal(signal.SIGINT, lambda *_: sys.exit("FAIL: interrupted"))
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--program", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--wm", default="openbox", choices=sorted(WINDOW_MANAGERS),
                        help="the window manager to run the program under")
    parser.add_argument("--artifacts", default=None,
                        help="where to keep logs and screenshots of a failure")
    parser.add_argument("scenarios", nargs="*", help="some of: " + ", ".join(SCENARIOS))
    args = parser.parse_args()
    # Each scenario runs the program from a folder of its own.
    args.program = os.path.abspath(args.program)
    args.fixture = os.path.abspath(args.fixture)

    missing = [t for t in TOOLS + [WINDOW_MANAGERS[args.wm][0]] if shutil.which(t) is None]
    # Tried in another interpreter: this one imports pyatspi only once the
    # private bus is up.
    if subprocess.run([sys.executable, "-c", "import pyatspi"],
                      capture_output=True, timeout=STEP_TIMEOUT).returncode != 0:
        missing.append("python3-pyatspi (for %s)" % sys.executable)
    if missing:
        print("FAIL: missing tools: %s (run tools/setup-debian.sh)" % ", ".join(missing))
        return 1
    if not os.access(args.program, os.X_OK):
        print("FAIL: no program at %s" % args.program)
        return 1

    tmp = tempfile.mkdtemp(prefix="leksikor-e2e-")
    desk = Desktop(tmp, args.wm)
    failed = []
    passed = 0
    chosen = args.scenarios or list(SCENARIOS)
    unknown = [s for s in chosen if s not in SCENARIOS]
    if unknown:
        print("FAIL: no such scenario: %s" % ", ".join(unknown))
        return 1
    try:
        desk.start()
        os.environ.update({k: desk.env[k] for k in
                           ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        import pyatspi
        # A program busy in a blocking step must not stall the polling for
        # long: give up on a call after 2 s and ask again.
        pyatspi.setTimeout(2000, 2000)
        for name in chosen:
            log("=== %s" % name)
            try:
                SCENARIOS[name](desk, args.program, args.fixture, tmp)
                log("PASS %s" % name)
                passed += 1
            except Failure as e:
                log("FAIL %s: %s" % (name, e))
                failed.append(name)
                if args.artifacts:
                    os.makedirs(args.artifacts, exist_ok=True)
                    desk.screenshot(os.path.join(args.artifacts, name + ".png"))
    except Exception as e:
        log("FAIL: the test desktop could not be set up: %s" % e)
        traceback.print_exc()
        for name, path in desk.logs.items():
            try:
                with open(path, "rb") as f:
                    print("--- %s log:\n%s" % (name, f.read().decode(errors="replace")[-2000:]))
            except OSError:
                pass
        failed.append("setup")
    finally:
        desk.stop()
        if args.artifacts and failed:
            os.makedirs(args.artifacts, exist_ok=True)
            for f in os.listdir(tmp):
                if f.endswith(".log"):
                    shutil.copy(os.path.join(tmp, f), args.artifacts)
        shutil.rmtree(tmp, ignore_errors=True)

    print("e2e: %d of %d scenarios passed%s" % (passed, len(chosen),
          "; failed: " + ", ".join(failed) if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
