#!/usr/bin/python3
"""Comparing two runs of 200,000 offices: `miravel-cli compare OLD.csv NEW.csv --out
REPORT.xlsx` (both files read, matched, and the workbook written) against a pandas script that
only reads both CSVs and merges them (bench/compare_pandas_peer.py). The two files are the
sample directory's site-1 offices of every prefecture, month 1 and month 2 (`sample-site expect
--month`), repeated under distinct codes until each holds 200,000 offices. The four counts of
both must be equal. Each program runs three times, in turn with the other; the median run (by
wall time) of each is reported, with the spread of the three.

Run by `make bench-compare` (after `make build`); it replaces that section of bench/RESULTS.md.
"""
import csv
import io
import os
import shutil
import subprocess
import sys
import time

import bench_common as bc
from run_bench import machine

SECTION = "## Comparing two runs"
OFFICES = 200_000
RUNS = 3
PEER = os.path.join(bc.BENCH, "compare_pandas_peer.py")


def month_rows(month):
    out = os.path.join(bc.WORK, f"month{month}.csv")
    subprocess.run([bc.SAMPLE_SITE, "expect", "--month", str(month), "--site", "1", "--out", out,
                    "--db", bc.DB, "--site1-origin", "http://127.0.0.1:8081",
                    "--site2-origin", "http://127.0.0.2:8082", "--prefectures", "all",
                    "--all-pages"], check=True)
    with open(out, "rb") as f:
        rows = list(csv.reader(io.StringIO(f.read().decode("cp932"), newline="")))
    return rows[0], [r[:17] for r in rows[1:]]


def quoted(values):
    return "".join('"' + v.replace('"', '""') + '",' for v in values) + "\r\n"


def write_copies(path, header, rows, copies):
    """The rows repeated `copies` times, copy k with codes, detail paths and list entries' names
    made its own, as the program writes a CSV."""
    with open(path, "wb") as f:
        f.write((",".join(f'"{h}"' for h in header[:17]) + "\r\n").encode("cp932"))
        written = 0
        for k in range(copies):
            for r in rows:
                r = list(r)
                if k:
                    if r[0] == "－":
                        r[1] += f" {k}"
                    else:
                        r[0] += f"{k:02d}"
                        r[16] += f"{k:02d}"
                f.write(quoted(r).encode("cp932", errors="replace"))
                written += 1
    return written


def run_captured(args):
    """(exit status, wall s, CPU s, peak resident KiB, standard output) of a program."""
    out_path = os.path.join(bc.WORK, "stdout.txt")
    with open(out_path, "wb") as out:
        start = time.monotonic()
        proc = subprocess.Popen(args, stdout=out, stderr=subprocess.DEVNULL)
        peak = 0
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            peak = max(peak, bc.peak_resident_kib(proc.pid) or 0)
            time.sleep(0.005)
        wall = time.monotonic() - start
    with open(out_path, encoding="utf-8") as f:
        text = f.read()
    return os.waitstatus_to_exitcode(status), wall, usage.ru_utime + usage.ru_stime, peak, text


def counts(text):
    return [line for line in text.splitlines()[:4]]


def median_run(runs):
    return sorted(runs, key=lambda r: r[1])[len(runs) // 2]


def spread(runs):
    walls = [r[1] for r in runs]
    return f"{min(walls):.2f}–{max(walls):.2f}"


def main():
    for program in (bc.SAMPLE_SITE, bc.CLI):
        if not os.path.exists(program):
            sys.exit(f"compare_bench: {program} is missing; run `make build` first")
    shutil.rmtree(bc.WORK, ignore_errors=True)
    os.makedirs(bc.WORK)
    header, old_rows = month_rows(1)
    _, new_rows = month_rows(2)
    copies = -(-OFFICES // min(len(old_rows), len(new_rows)))
    old, new = os.path.join(bc.WORK, "old.csv"), os.path.join(bc.WORK, "new.csv")
    n_old = write_copies(old, header, old_rows, copies)
    n_new = write_copies(new, header, new_rows, copies)
    bc.log(f"compare: {n_old:,} and {n_new:,} offices ({os.path.getsize(old) / 1e6:.1f} MB, "
           f"{os.path.getsize(new) / 1e6:.1f} MB)")
    report = os.path.join(bc.WORK, "changes.xlsx")
    ours_runs, peer_runs = [], []
    for _ in range(RUNS):
        ours = run_captured([bc.CLI, "compare", old, new, "--out", report])
        bc.log(f"  miravel-cli compare: exit {ours[0]}, wall {ours[1]:.2f} s, CPU {ours[2]:.2f} s, "
               f"peak {ours[3] / 1024:.1f} MiB: {counts(ours[4])}")
        peer = run_captured(["/usr/bin/python3", PEER, old, new])
        bc.log(f"  pandas: exit {peer[0]}, wall {peer[1]:.2f} s, CPU {peer[2]:.2f} s, "
               f"peak {peer[3] / 1024:.1f} MiB: {counts(peer[4])}")
        if ours[0] != 0 or peer[0] != 0 or counts(ours[4]) != counts(peer[4]):
            sys.exit("compare_bench: the counts differ or a program failed")
        ours_runs.append(ours)
        peer_runs.append(peer)
    ours, peer = median_run(ours_runs), median_run(peer_runs)
    import pandas
    lines = [SECTION, "",
             f"Two office files of {n_old:,} and {n_new:,} offices ({os.path.getsize(old) / 1e6:.0f}"
             f" MB and {os.path.getsize(new) / 1e6:.0f} MB of Shift-JIS CSV: the sample "
             "directory's site-1 offices of every prefecture, month 1 and month 2, repeated under "
             "distinct codes; bench/compare_bench.py). `miravel-cli compare OLD NEW --out "
             "changes.xlsx` reads both (side by side, on two threads), matches them and writes "
             f"the workbook report ({os.path.getsize(report) / 1e6:.1f} MB); the peer, "
             f"bench/compare_pandas_peer.py (pandas {pandas.__version__}), only reads both CSVs "
             "(cp932, text) and merges them on the same identity. Both print the same counts: "
             + ", ".join(counts(ours[4])) + ".", "",
             f"Machine: {machine()}; the cores are shared with other work, so wall times are "
             f"noisy. Each program ran {RUNS} times, in turn with the other: the median run by "
             "wall time, and the lowest and highest wall time of the runs.", "",
             "| program | wall s | wall s, runs | CPU s | peak MiB |", "|---|---:|---:|---:|---:|",
             f"| miravel-cli compare (report .xlsx) | {ours[1]:.2f} | {spread(ours_runs)} | "
             f"{ours[2]:.2f} | {ours[3] / 1024:.1f} |",
             f"| pandas read + merge | {peer[1]:.2f} | {spread(peer_runs)} | {peer[2]:.2f} | "
             f"{peer[3] / 1024:.1f} |", "",
             f"miravel-cli is {peer[1] / ours[1]:.1f}× faster (wall; CPU "
             f"{peer[2] / ours[2]:.1f}×) with {100 * ours[3] / peer[3]:.0f} % of the peer's peak "
             "memory. Target: at least 3× faster with less than half the peak memory."]
    bc.write_section_alone(lines, "make bench-compare")


if __name__ == "__main__":
    main()
