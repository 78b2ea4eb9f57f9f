#!/usr/bin/env python3
"""The real korvan6 driven as a person drives it, against the usual tools, in one run.

    bench/window_bench.py [--gb 10] [--runs 3] [--a11y both|on|off] [--build build-rel]

Generates one English-like CR LF text file in $TMPDIR (a word in the first and one in the
third block, the needle "Zanzibar quokka" in its last line), starts build-rel/korvan6 on it under Xvfb with
bench_windowdriver loaded into it (see bench/windowdriver.cpp), with the accessibility bridge on
(a session bus, the AT-SPI registry and a client listening to the window's events, as on a
desktop where a screen reader runs) and off, and times, warm cache:
  - View > Go To... a block near the end, less the same gestures to block 3, against cat;
  - Edit > Find... a word in the last line and a word that is not in the file (until "No
    occurrence found."), less the same gestures for a word in the third block (one chunk read,
    another block shown), against rg -c -F --no-mmap;
  - File > Save after a block in the middle grew by one byte (the file rebuilt), against
    cp --reflink=never + sync run just before it from the same cache state (best of --runs each);
  - File > Save after the last block grew by one byte (written into the file);
  - File > Save after a same-length edit (written in place), on its own and a second after
    the rebuild;
  - the program's peak memory over each start (VmHWM).
Needs xvfb, at-spi2-core, python3-pyatspi and ripgrep (apt-get install). Every generated file
is removed at the end. Not part of the tests: run it by hand on a quiet machine.
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
GB = 1000 ** 3
NEAR = "Firstword"
SECOND = "Secondword"
NEEDLE = "Zanzibar quokka"
MISSING = "Quixotic wombat"

WORDS = ("the of and to in is was that for with as his on be at by had not are but from or have "
         "an they which one you were her all she there would their we him been has when who will "
         "more no if out so said what up its about into than them can only other new some could "
         "time these two may then do first any my now such like our over man me even most made "
         "after also did many before must through back years where much your way well down "
         "should because each just those people Mr. how too little state good very make world "
         "still own see men work long get here between both life being under never Zambia quota "
         "bazaar quick zebra").split()


def piece(rng, size):
    lines = []
    total = 0
    while total < size:
        n = rng.randint(4, 16)
        words = [rng.choice(WORDS) for _ in range(n)]
        words[0] = words[0][:1].upper() + words[0][1:]
        line = " ".join(words) + ".\r\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()


def generate(path, size):
    rng = random.Random(42)
    body = piece(rng, 16 << 20)
    head = ("Korvan window bench: the " + NEAR + " of the file.\r\n").encode()
    tail = piece(rng, 8000) + ("And there was a " + NEEDLE + " on the island.\r\n").encode()
    # A word in the third block: found by reading one chunk and showing another block.
    cut = body.index(b"\r\n", 60000) + 2
    second = ("Only here is the " + SECOND + ".\r\n").encode()
    with open(path, "wb") as out:
        out.write(head + body[:cut] + second + body[cut:])
        written = len(head) + len(body) + len(second)
        while written + len(body) + len(tail) <= size:
            out.write(body)
            written += len(body)
        out.write(tail)
    os.sync()


def wall(command, runs=1, ok=(0,)):
    best = None
    out = b""
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, shell=True, stdout=subprocess.PIPE)
        took = time.perf_counter() - start
        if done.returncode not in ok:
            sys.exit("%s failed (%d)" % (command, done.returncode))
        out = done.stdout
        best = took if best is None else min(best, took)
    return best, out.strip()


class Session:
    """Xvfb, and for the bridge on: a session bus, the AT-SPI bus and registry, a listener."""

    def __init__(self, a11y):
        self.a11y = a11y
        self.procs = []
        self.env = dict(os.environ)
        for name in ("QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                     "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)

    def __enter__(self):
        display = ":%d" % (90 + os.getpid() % 100)
        self.procs.append(subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.env["DISPLAY"] = display
        self.env["QT_QPA_PLATFORM"] = "xcb"
        time.sleep(1.0)
        if not self.a11y:
            self.env["QT_ACCESSIBILITY"] = "0"
            return self
        bus = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
                             stdout=subprocess.PIPE, check=True, text=True).stdout.split()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus[0]
        self.bus_pid = int(bus[1])
        self.procs.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                           env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.0)
        self.procs.append(subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "a11y_listener.py")],
                                           env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(2.0)
        self.env["QT_ACCESSIBILITY"] = "1"
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return self

    def __exit__(self, *exc):
        for proc in reversed(self.procs):
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        if self.a11y:
            os.kill(self.bus_pid, signal.SIGTERM)


def launch(session, program, driver, path, steps):
    env = dict(session.env)
    env["LD_PRELOAD"] = driver
    env["KORVAN_BENCH_STEPS"] = ",".join(steps)
    # KORVAN_BENCH_WRAP: a profiler's command line to run the program under ("perf record -g").
    wrap = os.environ.get("KORVAN_BENCH_WRAP", "").split()
    done = subprocess.run(["/usr/bin/time", "-v"] + wrap + [program, path], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=3600)
    results = {}
    for line in done.stdout.splitlines():
        if line.startswith("step\t"):
            _, name, seconds, *rest = line.split("\t")
            results.setdefault(name, []).append(float(seconds))
            print("   ", line.replace("\t", "  "))
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    results["peak"] = [int(peak.group(1)) / 1024 if peak else float("nan")]
    return results


def merge(into, results):
    for name, values in results.items():
        into.setdefault(name, []).extend(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--gb", type=float, default=10.0)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--a11y", choices=("both", "on", "off"), default="both")
    parser.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    parser.add_argument("--skip-save", action="store_true")
    parser.add_argument("--file", help="an existing file made by an earlier run (kept)")
    args = parser.parse_args()

    program = os.path.join(args.build, "korvan6")
    driver = os.path.join(args.build, "bench", "libbench_windowdriver.so")
    for need in (program, driver):
        if not os.path.exists(need):
            sys.exit("%s is missing: build it (ninja -C build-rel korvan6 bench_windowdriver)" % need)
    for tool in ("Xvfb", "rg", "dbus-daemon"):
        if not shutil.which(tool):
            sys.exit("%s is missing: apt-get install xvfb ripgrep at-spi2-core python3-pyatspi" % tool)

    folder = tempfile.mkdtemp(prefix="korvan-window-bench-")
    path = args.file or os.path.join(folder, "bench.txt")
    copy = os.path.join(folder, "copy.txt")
    try:
        size = int(args.gb * GB)
        free = shutil.disk_usage(folder).free
        if size > (free - GB) // 2:
            size = (free - GB) // 2
            print("the disk holds a %.1f GB file and its copy" % (size / GB))
        if not args.file:
            generate(path, size)
        print("file %s, %.3f GB; %s" % (path, os.path.getsize(path) / GB, os.popen("uptime").read().strip()))

        wall("cat '%s' > /dev/null" % path)
        cat, _ = wall("cat '%s' > /dev/null" % path, args.runs)
        rg, count = wall("rg -c -F --no-mmap '%s' '%s'" % (NEEDLE, path), args.runs)
        assert count == b"1", count
        rg_missing, _ = wall("rg -c -F --no-mmap '%s' '%s'" % (MISSING, path), args.runs, ok=(1,))

        modes = {"both": (True, False), "on": (True,), "off": (False,)}[args.a11y]
        table = {}
        for a11y in modes:
            label = "bridge on" if a11y else "bridge off"
            print(label)
            got = {}
            with Session(a11y) as session:
                for _ in range(args.runs):
                    wall("cat '%s' > /dev/null" % path)
                    merge(got, launch(session, program, driver, path, ["goto:3", "goto:9999999"]))
                    merge(got, launch(session, program, driver, path,
                                      ["find:" + NEAR, "find:" + SECOND, "find:" + NEEDLE,
                                       "find:" + MISSING]))
                # The saves write 10 GB to a disk whose speed drifts by a factor of two within
                # minutes: each start that saves follows a cp + sync of the same file from the
                # same cache state, and the best of each is compared.
                for _ in range(0 if args.skip_save else args.runs):
                    wall("cat '%s' > /dev/null" % path)
                    took, _ = wall("rm -f '%s'; cp --reflink=never '%s' '%s' && sync" % (copy, path, copy))
                    os.remove(copy)
                    got.setdefault("cp", []).append(took)
                    wall("cat '%s' > /dev/null" % path)
                    middle = os.path.getsize(path) // 28672 // 2
                    saved = launch(session, program, driver, path,
                                   ["goto:9999999", "longer", "save", "pause", "same", "save",
                                    "pause", "goto:%d" % middle, "longer", "save", "pause", "same", "save"])
                    saves = saved.pop("save", []) + [float("nan")] * 4
                    # The last block is near the end: written into the file. The middle one
                    # moves everything after it: the file is rebuilt.
                    got.setdefault("save last longer", []).append(saves[0])
                    got.setdefault("save same", []).append(saves[1])
                    got.setdefault("save middle longer", []).append(saves[2])
                    # A second after the rebuild, while the disk still writes it and frees the
                    # old file's blocks.
                    got.setdefault("save same, after a rebuild", []).append(saves[3])
                    merge(got, saved)
            table[label] = got

        def best(got, name):
            values = got.get(name, [])
            return min(values) if values else float("nan")

        print()
        print("| Gesture | bridge | window s | fixed s | net s | tool | tool s | ratio |")
        print("|---|---|---|---|---|---|---|---|")
        for label, got in table.items():
            go_fixed = best(got, "goto:3")
            go = best(got, "goto:9999999")
            find_fixed = best(got, "find:" + SECOND)
            rows = [
                ("Go To a block near the end", go, go_fixed, "cat", cat),
                ("Find a word in the last line", best(got, "find:" + NEEDLE), find_fixed,
                 "rg -c -F --no-mmap", rg),
                ("Find a word not in the file", best(got, "find:" + MISSING), find_fixed,
                 "rg -c -F --no-mmap", rg_missing),
            ]
            if not args.skip_save:
                rows.append(("Save, a middle block one byte longer", best(got, "save middle longer"), 0.0,
                             "cp --reflink=never + sync", best(got, "cp")))
                rows.append(("Save, the last block one byte longer", best(got, "save last longer"), 0.0,
                             "cp --reflink=never + sync", best(got, "cp")))
                rows.append(("Save, same length (in place)", best(got, "save same"), 0.0, "target", 0.050))
                rows.append(("  the same, a second after a rebuild", best(got, "save same, after a rebuild"),
                             0.0, "target", 0.050))
            for name, ours, fixed, tool, theirs in rows:
                net = ours - fixed
                print("| %s | %s | %.3f | %.3f | %.3f | %s | %.3f | %.2f |"
                      % (name, label, ours, fixed, net, tool, theirs, net / theirs))
            print("| peak memory | %s | %.1f MB | | | | | |" % (label, max(got.get("peak", [float("nan")]))))
            for name in ("save middle longer", "cp", "save last longer", "save same, after a rebuild", "save same"):
                if got.get(name):
                    print("  %s, %s: %s" % (label, name, " ".join("%.3f" % v for v in got[name])))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
