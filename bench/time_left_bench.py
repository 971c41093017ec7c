#!/usr/bin/python3
"""How true the progress line's time left is: whole jobs against the sample directory server
with the pauses kept in proportion (--pace P), run on a pseudo-terminal so that miravel-cli draws
its progress line; each time the share shown first reaches 10 %, 25 % and 50 %, the time left
shown then is compared with the time the job really still took.

Usage: bench/time_left_bench.py [--pace P]   (after `make build`)
"""
import argparse
import fcntl
import os
import re
import select
import struct
import subprocess
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
DB = os.path.join(BIN, "db", "mv_data.db")
JOBS = [
    ("site 1, 鳥取県 (every city)", 1, ["--prefectures", "31"]),
    ("site 1, 東京都 six wards", 1, ["--prefecture", "13", "--cities",
                                  "千代田区,中央区,港区,新宿区,文京区,台東区"]),
    ("site 2, 鳥取県 and 島根県", 2, ["--prefectures", "31,32"]),
]
MARKS = (10, 25, 50)
LINE = re.compile(r"\s*(\d+)%.*?残り (?:(\d+):)?(\d+):(\d+)")


def run_job(site, selection, origins, pace, out):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 160, 0, 0))
    args = [os.path.join(BIN, "miravel-cli"), "crawl", "--site", str(site), "--out", out,
            "--db", DB, "--site1-origin", origins["site1"], "--site2-origin", origins["site2"],
            "--pace", str(pace), "--restart"] + selection
    start = time.monotonic()
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=slave, env=dict(os.environ, LC_ALL="C.UTF-8"))
    os.close(slave)
    seen = {}  # mark -> (seconds since start, time left shown)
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
                if not m:
                    continue
                share = int(m.group(1))
                left = int(m.group(2) or 0) * 3600 + int(m.group(3)) * 60 + int(m.group(4))
                for mark in MARKS:
                    if share >= mark and mark not in seen:
                        seen[mark] = (now, left)
        elif proc.poll() is not None:
            break
    proc.wait()
    os.close(master)
    return time.monotonic() - start, seen


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--pace", type=float, default=0.05)
    args = ap.parse_args()
    server = subprocess.Popen(
        [os.path.join(BIN, "sample-site"), "serve", "--site1", "127.0.0.1:0", "--site2",
         "127.0.0.2:0", "--db", DB], stdout=subprocess.PIPE, text=True)
    try:
        origins = dict(server.stdout.readline().split() for _ in range(2))
        out = "/tmp/mv_time_left_%d.csv" % os.getpid()
        print("pace %.2f; time left shown when the share first reached the mark, against the "
              "time the job really still took" % args.pace)
        print("%-32s %8s  %s" % ("job", "total s", "  ".join(
            "at %d%%: shown/real (error)" % m for m in MARKS)))
        for name, site, selection in JOBS:
            total, seen = run_job(site, selection, origins, args.pace, out)
            cells = []
            for mark in MARKS:
                if mark not in seen:
                    cells.append("%-26s" % "-")
                    continue
                at, shown = seen[mark]
                real = total - at
                cells.append("%-26s" % ("%5.0f/%5.0f s (%+4.0f %%)" %
                                        (shown, real, 100.0 * (shown - real) / real)))
            print("%-32s %8.1f  %s" % (name, total, "  ".join(cells)))
        for f in (out, out + ".miravel-resume"):
            if os.path.exists(f):
                os.remove(f)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
