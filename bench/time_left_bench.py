#!/usr/bin/python3
"""How true the progress line's time left is.

    python3 bench/time_left_bench.py [--pace P]   (or `make bench-time-left`; `make bench` runs it too)

Whole jobs against the sample directory server with the pauses kept in proportion (--pace P,
0.2 by default), each run on a pseudo-terminal so that miravel-cli draws its progress line. When
10 %, 25 % and 50 % of the job's real time have passed, the time left shown last is compared
with the time the job really still took. The jobs are whole prefectures (their cities first,
their towns and villages after them) and wards of the capital. Each job runs twice: cold (no
city counts remembered) and again with the counts the cold run left beside the settings file.

Run alone, it replaces the "## The time left" section of bench/RESULTS.md (or adds it).
"""
import argparse
import fcntl
import os
import re
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_common as common  # noqa: E402

SECTION = "## The time left"
PACE = 0.2
JOBS = [
    ("1", "東京都, six wards", ["--prefecture", "13", "--cities",
                             "千代田区,中央区,港区,新宿区,文京区,台東区"]),
    ("1", "鳥取県", ["--prefectures", "31"]),
    ("1", "島根県", ["--prefectures", "32"]),
    ("2", "鳥取県 and 島根県", ["--prefectures", "31,32"]),
    ("2", "高知県", ["--prefectures", "39"]),
]
MARKS = (10, 25, 50)
TARGET = 25  # cold: the time left within this many per cent of the real remainder, from 10 % on
TARGET_REMEMBERED = 10  # with the cities' counts remembered
# The cities' counts the command line remembers, beside its settings file (the portable layout).
COUNTS = os.path.join(os.path.dirname(common.CLI), "db", "city_counts.txt")
# "42% … 残り 1:18" under a Japanese locale, "42% … 1:18 left" otherwise (the job runs in C.UTF-8).
LINE = re.compile(r"\s*(\d+)%.*?(?:残り )?(?:(\d+):)?(\d+):(\d+)(?: left|$)")


def run_job(site, selection, origins, pace, out):
    """The job's wall time and, for each mark, the time left shown last before it."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 160, 0, 0))
    args = [common.CLI, "crawl", "--site", site, "--out", out, "--db", common.DB,
            "--site1-origin", origins["site1"], "--site2-origin", origins["site2"],
            "--pace", str(pace), "--restart"] + selection
    start = time.monotonic()
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=slave, env=dict(os.environ, LC_ALL="C.UTF-8"))
    os.close(slave)
    shown = []  # (seconds since start, time left shown)
    buf = b""
    while True:
        ready, _, _ = select.select([master], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            buf += chunk
            *parts, buf = re.split(rb"[\r\n]", buf)
            now = time.monotonic() - start
            for part in parts:
                m = LINE.match(part.decode("utf-8", "replace").replace("\x1b[K", ""))
                if m:
                    shown.append((now, int(m.group(2) or 0) * 3600 + int(m.group(3)) * 60 +
                                  int(m.group(4))))
        elif proc.poll() is not None:
            break
    status = proc.wait()
    os.close(master)
    total = time.monotonic() - start
    seen = {}
    for mark in MARKS:
        at = total * mark / 100.0
        before = [left for now, left in shown if now <= at]
        if before:
            seen[mark] = (total - at, before[-1])
    return status, total, seen


def measure(server, pace=PACE):
    out = os.path.join(common.WORK, "time_left.csv")
    rows = []
    kept = None
    if os.path.exists(COUNTS):
        with open(COUNTS, "rb") as f:
            kept = f.read()
    try:
        for site, name, selection in JOBS:
            for counts in ("cold", "remembered"):
                if counts == "cold" and os.path.exists(COUNTS):
                    os.remove(COUNTS)
                common.log(f"the time left: site {site}, {name}, {counts}")
                status, total, seen = run_job(site, selection, server.origin, pace, out)
                rows.append({"site": site, "name": name, "counts": counts, "status": status,
                             "total": total, "seen": seen})
    finally:
        if os.path.exists(COUNTS):
            os.remove(COUNTS)
        if kept is not None:
            with open(COUNTS, "wb") as f:
                f.write(kept)
    return rows


def report_lines(rows, pace=PACE):
    lines = [SECTION, "",
             f"Whole jobs against the sample site at --pace {pace} on a pseudo-terminal "
             "(bench/time_left_bench.py): the time left the progress line showed when 10 %, "
             "25 % and 50 % of the job's real time had passed, against the time the job really "
             "still took. The jobs' cities come in code order: a prefecture's cities first, then "
             "its towns and villages. Each job runs cold (no city counts remembered), then again "
             "with the counts the cold run left beside the settings file.", "",
             "| site | selection | counts | exit | wall s | " +
             " | ".join(f"at {m} %: shown / real s" for m in MARKS) + " |",
             "|---:|---|---|---:|---:|" + "---:|" * len(MARKS)]
    within = {"cold": 0, "remembered": 0}
    target = {"cold": TARGET, "remembered": TARGET_REMEMBERED}
    for r in rows:
        cells = []
        for mark in MARKS:
            if mark not in r["seen"]:
                cells.append("–")
                continue
            real, shown = r["seen"][mark]
            error = 100.0 * (shown - real) / real
            if mark == MARKS[0] and abs(error) <= target[r["counts"]]:
                within[r["counts"]] += 1
            cells.append(f"{shown:.0f} / {real:.0f} ({error:+.0f} %)")
        lines.append(f"| {r['site']} | {r['name']} | {r['counts']} | {r['status']} | "
                     f"{r['total']:.1f} | " + " | ".join(cells) + " |")
    jobs = len(rows) // 2
    lines += ["", f"Cold: within {TARGET} % of the real remainder at 10 % of the job: "
              f"{within['cold']} of {jobs} jobs. With the counts remembered: within "
              f"{TARGET_REMEMBERED} % at 10 %: {within['remembered']} of {jobs} jobs (the target: "
              "all of them)."]
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pace", type=float, default=PACE)
    args = ap.parse_args()
    for program in (common.SAMPLE_SITE, common.CLI):
        if not os.path.exists(program):
            sys.exit(f"time_left_bench: {program} is missing; run `make build` first")
    os.makedirs(common.WORK, exist_ok=True)
    server = common.SampleSite(os.path.join(common.WORK, "time_left_requests.log"))
    try:
        lines = report_lines(measure(server, args.pace), args.pace)
    finally:
        server.stop()
    common.write_section_alone(lines, "make bench-time-left")


if __name__ == "__main__":
    main()
