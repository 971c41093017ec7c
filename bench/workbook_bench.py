#!/usr/bin/python3
"""What writing an Excel workbook costs beside the CSV: the same whole jobs of miravel-cli at
--pace 0 against the sample directory server, once to FILE.csv and once to FILE.xlsx (the
workbook is written from the job's journal at its end), and `miravel-cli convert` of the
20,000-office CSV alone: wall and CPU time, peak memory, the files' sizes. Every CSV is checked
against `sample-site expect`, every workbook against it with the independent reader
(tests/support/check_workbook.py).

Run by `make bench` (bench/run_bench.py) as one section of bench/RESULTS.md; run on its own
(`/usr/bin/python3 bench/workbook_bench.py` after `make build`) it measures only this and
replaces that section of bench/RESULTS.md.
"""
import os
import shutil
import subprocess
import sys

import bench_common as common

CHECK_WORKBOOK = os.path.join(common.ROOT, "tests", "support", "check_workbook.py")
SECTION = "## Workbook output beside the CSV"


def workbook_problems(book, csv_path):
    run = subprocess.run(["/usr/bin/python3", CHECK_WORKBOOK, book, csv_path],
                         capture_output=True, text=True)
    return None if run.returncode == 0 else run.stderr.strip() or f"exit {run.returncode}"


def measure(server, site=1, targets=(2000, 20000)):
    rows = []
    for target in targets:
        selection = common.selection_of_at_least(site, server.origin, target)
        want = os.path.join(common.WORK, f"workbook-want-{target}.csv")
        with open(want, "wb") as f:
            f.write(common.expected_csv(site, server.origin, selection))
        row = {"site": site, "selection": " ".join(selection), "offices": common.count_offices(want)}
        for kind in ("csv", "xlsx"):
            out = os.path.join(common.WORK, f"workbook-job-{target}.{kind}")
            status, wall, cpu, rss = common.run_measured(
                common.crawl_args(site, server.origin, out, selection, 0))
            if kind == "csv":
                with open(out, "rb") as f, open(want, "rb") as g:
                    problem = None if f.read() == g.read() else "differs from sample-site expect"
            else:
                problem = workbook_problems(out, want)
            row[kind] = {"status": status, "wall": wall, "cpu": cpu, "rss_mib": rss / 1024,
                         "bytes": os.path.getsize(out), "problem": problem}
            common.log(f"  {row['offices']} offices to .{kind}: wall {wall:.2f} s, CPU {cpu:.2f} s, "
                   f"peak {rss / 1024:.1f} MiB, {os.path.getsize(out) / 1e6:.2f} MB"
                   + (f", {problem}" if problem else ", checked"))
            if problem or status != 0:
                raise SystemExit(f"workbook_bench: the job to .{kind} over {selection} "
                                 f"(exit {status}): {problem}")
        # The workbook alone: the 20,000-office CSV converted.
        book = os.path.join(common.WORK, f"workbook-convert-{target}.xlsx")
        status, wall, cpu, rss = common.run_measured([common.CLI, "convert", want, book])
        problem = workbook_problems(book, want)
        row["convert"] = {"status": status, "wall": wall, "cpu": cpu, "rss_mib": rss / 1024,
                          "bytes": os.path.getsize(book), "problem": problem}
        common.log(f"  convert of {row['offices']} offices: wall {wall:.2f} s, CPU {cpu:.2f} s, "
               f"peak {rss / 1024:.1f} MiB" + (f", {problem}" if problem else ", checked"))
        if problem or status != 0:
            raise SystemExit(f"workbook_bench: convert of {want} (exit {status}): {problem}")
        rows.append(row)
    return rows


def report(rows):
    lines = [SECTION, "",
             "The same site-1 jobs at --pace 0, to a CSV and to a workbook (bench/workbook_bench.py;"
             " the workbook is written from the job's CSV journal when the job ends, with "
             "libxlsxwriter's constant-memory mode), and `miravel-cli convert` of the job's CSV "
             "alone. Every CSV equals `sample-site expect`; every workbook was read back by "
             "openpyxl (tests/support/check_workbook.py) and holds the same values as text "
             "cells.", "",
             "| offices | output | wall s | CPU s | CPU ms/office | peak MiB | file MB |",
             "|---:|---|---:|---:|---:|---:|---:|"]
    for r in rows:
        for kind, name in (("csv", "job to .csv"), ("xlsx", "job to .xlsx"),
                           ("convert", "convert .csv → .xlsx")):
            m = r[kind]
            lines.append(f"| {r['offices']:,} | {name} | {m['wall']:.2f} | {m['cpu']:.2f} | "
                         f"{1000 * m['cpu'] / r['offices']:.3f} | {m['rss_mib']:.1f} | "
                         f"{m['bytes'] / 1e6:.2f} |")
    big = rows[-1]
    extra = big["xlsx"]["cpu"] - big["csv"]["cpu"]
    lines += ["", f"At {big['offices']:,} offices the job to .xlsx used {extra:.2f} s more CPU "
              f"than the job to .csv ({1000 * extra / big['offices']:.3f} ms per office; the "
              f"machine is shared, so this difference is noisy: the workbook's writing alone, "
              f"convert, is {big['convert']['cpu']:.2f} s) and its peak memory is "
              f"{big['xlsx']['rss_mib']:.1f} MiB against {big['csv']['rss_mib']:.1f} MiB for the "
              f"CSV (convert {big['convert']['rss_mib']:.1f} MiB; at {rows[0]['offices']:,} "
              f"offices {rows[0]['convert']['rss_mib']:.1f} MiB). The workbook is "
              f"{big['xlsx']['bytes'] / 1e6:.2f} MB, the CSV {big['csv']['bytes'] / 1e6:.2f} MB."]
    return "\n".join(lines) + "\n"


def main():
    for program in (common.SAMPLE_SITE, common.CLI):
        if not os.path.exists(program):
            sys.exit(f"workbook_bench: {program} is missing; run `make build` first")
    shutil.rmtree(common.WORK, ignore_errors=True)
    os.makedirs(common.WORK)
    server = common.SampleSite(os.path.join(common.WORK, "requests.log"))
    try:
        common.log("workbook output beside the CSV")
        section = report(measure(server))
    finally:
        server.stop()
    common.write_section_alone(section.splitlines(), "python3 bench/workbook_bench.py")


if __name__ == "__main__":
    main()
