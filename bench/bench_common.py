#!/usr/bin/python3
"""What the benchmarks share: the build's programs and folders, logging, the sample directory
server, the area database's cities, a measured run of a program, the crawl's arguments and the
sample server's prediction, and the writing of one section of bench/RESULTS.md.

Imported by bench/run_bench.py and by each section benchmark that also runs on its own
(workbook_bench.py, network_bench.py, time_left_bench.py); it imports none of them.
"""

import datetime
import os
import re
import sqlite3
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
DB = os.path.join(BIN, "db", "mv_data.db")
SAMPLE_SITE = os.path.join(BIN, "sample-site")
CLI = os.path.join(BIN, "miravel-cli")
BENCH = os.path.join(ROOT, "bench")
WORK = os.path.join(ROOT, "build", "bench-work")



def log(text):
    print(text, file=sys.stderr, flush=True)


def write_section_alone(lines, command):
    """A benchmark run on its own (by `command`): its section (`lines`, the heading first) replaces
    the one of that heading in bench/RESULTS.md, or is added at the end, and says when it was
    measured (the file's date is that of the whole run). The section is printed too."""
    when = f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M}"
    lines = lines[:1] + ["", f"Measured on its own (`{command}`) on {when} UTC."] + lines[1:]
    section = "\n".join(lines).rstrip("\n") + "\n"
    path = os.path.join(BENCH, "RESULTS.md")
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else "# Benchmark results\n"
    pattern = re.compile("^" + re.escape(lines[0]) + r"\n.*?(?=^## |\Z)", re.S | re.M)
    match = pattern.search(text)
    if match:
        rest = text[match.end():]
        text = text[:match.start()] + section + ("\n" + rest if rest else "")
    else:
        text = text.rstrip("\n") + "\n\n" + section
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print(section, end="")


class SampleSite:
    """The sample directory server on free loopback ports, logging every request; with `certs`
    ({"cert": ..., "key": ...}) it speaks TLS."""

    def __init__(self, log_path, certs=None):
        self.log_path = log_path
        args = [SAMPLE_SITE, "serve", "--site1", "127.0.0.1:0", "--site2", "127.0.0.2:0",
                "--db", DB, "--log", log_path]
        if certs:
            args += ["--tls-cert", certs["cert"], "--tls-key", certs["key"]]
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
        self.origin = {}
        while len(self.origin) < 2:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the sample site did not start")
            name, url = line.split()
            self.origin[name] = url

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def cities(site, prefecture):
    table = "T02_City" if site == 1 else "T03_City"
    with sqlite3.connect(DB) as db:
        return [row[0] for row in db.execute(
            f"SELECT CityName FROM {table} WHERE AreaCode = ? ORDER BY ID", (prefecture,))]


def city_codes(site, prefecture):
    table = "T02_City" if site == 1 else "T03_City"
    with sqlite3.connect(DB) as db:
        return [row[0] for row in db.execute(
            f"SELECT CItyCode FROM {table} WHERE AreaCode = ? ORDER BY ID", (prefecture,))]


def area_alpha(prefecture):
    with sqlite3.connect(DB) as db:
        return db.execute("SELECT AreaAlpha FROM T01_AREA WHERE AreaCode = ?",
                          (prefecture,)).fetchone()[0]


def peak_resident_kib(pid):
    """VmHWM of a running process (its own peak after exec), or None once it has ended."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_measured(args, env=None):
    """Runs a program; returns (exit status, wall s, CPU s, peak resident KiB).

    The peak is the program's own high-water mark, read from /proc while it runs (the rusage
    of a child would also count the memory of the forking Python process before exec)."""
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    peak = 0
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        peak = max(peak, peak_resident_kib(proc.pid) or 0)
        time.sleep(0.005)
    wall = time.monotonic() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, wall, usage.ru_utime + usage.ru_stime, peak


def count_offices(csv_path):
    with open(csv_path, "rb") as f:
        return max(0, f.read().count(b"\r\n") - 1)


def crawl_args(site, origins, out, selection, pace):
    return [CLI, "crawl", "--site", str(site), "--out", out, "--db", DB,
            "--site1-origin", origins["site1"], "--site2-origin", origins["site2"],
            "--pace", str(pace)] + selection


def expected_csv(site, origins, selection):
    out = os.path.join(WORK, "predicted.csv")
    subprocess.run([SAMPLE_SITE, "expect"] + crawl_args(site, origins, out, selection, 0)[2:],
                   check=True, stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def predicted_offices(site, origins, selection):
    return max(0, expected_csv(site, origins, selection).count(b"\r\n") - 1)


def selection_of_at_least(site, origins, offices):
    """Tokyo's first cities, as few as give at least `offices` offices; beyond Tokyo, whole
    prefectures in number order, as few as give that many."""
    names = cities(site, 13)
    if offices <= 3000:
        for n in range(1, len(names) + 1):
            selection = ["--prefecture", "13", "--cities", ",".join(names[:n])]
            if predicted_offices(site, origins, selection) >= offices:
                return selection
    total, chosen = 0, []
    for prefecture in range(1, 48):
        chosen.append(str(prefecture))
        total += predicted_offices(site, origins, ["--prefectures", str(prefecture)])
        if total >= offices:
            return ["--prefectures", ",".join(chosen)]
    raise RuntimeError(f"the sample site has fewer than {offices} offices")
