#!/usr/bin/python3
"""What a screen reader finds in the menus of the running program: through the AT-SPI bus, as
Orca reads them, File, Edit and Tools open as menus that list their items.

Starts its own X server (Xvfb), session bus and AT-SPI bus, then the program. Exits with 77
(skipped) with a message when one of them cannot be started here.

    menus_atspi_test.py PROGRAM
"""

import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# Items each menu must list, as the menu shows them (the access keys' "&" gone).
EXPECTED = {
    "File": ["New", "Open...", "Save", "Save as...", "Print...", "Exit"],
    "Edit": ["Undo", "Cut", "Copy", "Paste", "Select All", "Find...", "Find Next", "Replace...",
             "Change Case"],
    "Tools": ["Character...", "Dimension", "Options...", "Find Files...", "ASCII Table Codes",
              "Calculator"],
}
# Qt names a menu's accessible role "popup menu"; a toolkit may say "menu".
MENU_ROLES = ("popup menu", "menu")


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


def wait_for(what, probe, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the bus answers only once the other side is up
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise TimeoutError(what)


class Session:
    """Xvfb, a session bus and the AT-SPI bus launcher, all ended on exit."""

    def __init__(self):
        self.procs = []
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)

    def start(self, args, **kw):
        proc = subprocess.Popen(args, env=self.env, **kw)
        self.procs.append(proc)
        return proc

    def __enter__(self):
        for tool in ("Xvfb", "dbus-daemon"):
            if not shutil.which(tool):
                skip("%s is not installed (apt-get install xvfb dbus-daemon)" % tool)
        if not os.access(LAUNCHER, os.X_OK):
            skip("%s is not installed (apt-get install at-spi2-core)" % LAUNCHER)
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            display = pipe.readline().strip()
        if not display:
            skip("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            skip("no session bus could be started")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.start([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The client below reads the buses from its own environment.
        os.environ.update(self.env)
        try:
            wait_for("the AT-SPI bus", self.atspi_address, 20)
        except TimeoutError:
            skip("no AT-SPI bus could be started")
        return self

    def atspi_address(self):
        return subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                               "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                              env=self.env, capture_output=True, text=True, timeout=5).stdout.strip()

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find(node, role, depth=0):
    if node is None or depth > 12:
        return None
    if node.getRoleName() == role:
        return node
    for child in children(node):
        found = find(child, role, depth + 1)
        if found is not None:
            return found
    return None


def open_menu(pyatspi, item):
    """Does the menu title's action that opens its menu, as a screen reader's user would."""
    action = item.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("ShowMenu", "Press", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return names
    action.doAction(0)
    return names


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    if importlib.util.find_spec("pyatspi") is None:
        skip("python3-pyatspi is not installed")
    if shutil.which("dbus-send") is None:
        skip("dbus-send is not installed (apt-get install dbus-bin)")
    faults = []
    with Session() as session, tempfile.TemporaryDirectory() as home:
        import pyatspi

        env = dict(session.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        for name, folder in (("XDG_CONFIG_HOME", "config"), ("KORVAN_MACHINE_DIR", "machine")):
            env.setdefault(name, os.path.join(home, folder))
        editor = subprocess.Popen([program], env=env, cwd=home, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        session.procs.append(editor)

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in children(desktop):
                if app is not None and app.get_process_id() == editor.pid and app.childCount > 0:
                    return app
            return None

        try:
            app = wait_for("the program on the AT-SPI bus", application, 60)
            bar = wait_for("the menu bar", lambda: find(app, "menu bar"), 20)
        except TimeoutError as e:
            editor.kill()
            print(editor.communicate()[0])
            print("FAILED: %s not found" % e)
            return 1
        titles = {c.name.strip(): c for c in children(bar) if c is not None}
        for title, expected in EXPECTED.items():
            item = titles.get(title)
            if item is None:
                faults.append("%s: no such menu title among %s" % (title, sorted(titles)))
                continue
            actions = open_menu(pyatspi, item)

            def shown_menu():
                menus = [c for c in children(item) if c is not None and c.getRoleName() in MENU_ROLES]
                for menu in menus:
                    if menu.getState().contains(pyatspi.STATE_SHOWING):
                        return menu
                return None

            try:
                menu = wait_for("menu", shown_menu, 10)
            except TimeoutError:
                got = [(c.getRoleName(), c.childCount) for c in children(item) if c is not None]
                faults.append("%s did not open as a menu (actions %s; below the title: %s)" % (title, actions, got))
                continue
            # An item's name may carry its shortcut after a tab ("Save as...\tALT+A").
            names = [c.name.split("\t")[0] for c in children(menu) if c is not None]
            roles = {c.getRoleName() for c in children(menu) if c is not None}
            missing = [n for n in expected if n not in names]
            if missing or not roles <= {"menu item", "menu", "check menu item", "radio menu item", "separator"}:
                faults.append("%s lists %s (roles %s); missing %s" % (title, names, sorted(roles), missing))
            else:
                print("%s: a %s of %d items: %s" % (title, menu.getRoleName(), len(names), ", ".join(n for n in names if n)))
        editor.terminate()
    if faults:
        print("FAILED:\n" + "\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
