#!/usr/bin/python3
"""Resume demonstration: a job of over 2,000 offices against the sample directory server at
--pace 0, killed with SIGKILL three times at random moments and resumed with --resume each time;
the finished file is compared with the server's prediction (`sample-site expect`).

Usage: bench/resume_demo.py [--seed N] [--site 1|2]   (after `make build`)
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
DB = os.path.join(BIN, "db", "mv_data.db")
SELECTIONS = {
    1: ["--prefectures", "13"],
    2: ["--prefectures", "13,14"],
}


def office_lines(path):
    try:
        with open(path, "rb") as f:
            return max(f.read().count(b"\r\n") - 1, 0)
    except FileNotFoundError:
        return 0


def record_fields(path):
    try:
        with open(path + ".miravel-resume", encoding="ascii") as f:
            return dict(line.rstrip("\n").split(" ", 1) for line in f if " " in line)
    except FileNotFoundError:
        return {}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--site", type=int, default=1, choices=(1, 2))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="mv_resume_demo_")
    server = subprocess.Popen(
        [os.path.join(BIN, "sample-site"), "serve", "--site1", "127.0.0.1:0", "--site2",
         "127.0.0.2:0", "--db", DB], stdout=subprocess.PIPE, text=True)
    try:
        origins = dict(server.stdout.readline().split() for _ in range(2))
        out = os.path.join(work, "job.csv")
        want = os.path.join(work, "want.csv")
        common = ["--site", str(args.site), "--db", DB, "--site1-origin", origins["site1"],
                  "--site2-origin", origins["site2"], "--pace", "0"] + SELECTIONS[args.site]
        subprocess.run([os.path.join(BIN, "sample-site"), "expect", "--out", want] + common,
                       check=True)
        crawl = [os.path.join(BIN, "miravel-cli"), "crawl", "--out", out, "--resume"] + common
        print(f"seed {args.seed}, site {args.site}: {' '.join(SELECTIONS[args.site])}")
        start = time.monotonic()
        for kill in range(1, 4):
            delay = rng.uniform(0.1, 1.5)
            proc = subprocess.Popen(crawl, stderr=subprocess.DEVNULL)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            rec = record_fields(out)
            print(f"kill {kill} after {delay:.2f} s: {office_lines(out)} office lines in the file; "
                  f"record: next area {rec.get('next-area')}, city {rec.get('next-city')}, "
                  f"{rec.get('offices')} offices in {rec.get('csv-length')} bytes "
                  f"(record file {os.path.getsize(out + '.miravel-resume')} bytes)")
        done = subprocess.run(crawl, stderr=subprocess.PIPE, text=True)
        elapsed = time.monotonic() - start
        summary = [l for l in done.stderr.splitlines() if "再開" in l or "書き出しました" in l]
        print(f"resumed to the end: exit {done.returncode}; " + " / ".join(summary))
        with open(out, "rb") as a, open(want, "rb") as b:
            got, expected = a.read(), b.read()
        same = got == expected
        print(f"{office_lines(out)} offices, {len(got)} bytes; identical to `sample-site expect`: "
              f"{'yes' if same else 'NO'}; progress record left: "
              f"{os.path.exists(out + '.miravel-resume')}; wall {elapsed:.1f} s for all four runs")
        return 0 if same and done.returncode == 0 else 1
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
