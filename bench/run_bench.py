#!/usr/bin/python3
"""Runs every benchmark of the office-list collector and writes bench/RESULTS.md.

Measures, in one run on this machine:
  - page processing per page type (C++ library, Google Benchmark) against the same extraction
    done with BeautifulSoup + lxml (bench/python_peer.py), and the ratio;
  - whole jobs of miravel-cli against the sample directory server at --pace 0 (offices per
    second, CPU time per office, peak memory) over about 200 and over 2,000 or more offices;
  - a paced job (--pace 1) of a few hundred pages: wall time against the sum of its pauses;
  - the time from starting the window program to its window being shown.
"""
import datetime
import json
import os
import platform
import re
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.path.join(ROOT, "build", "bin")
DB = os.path.join(BIN, "db", "mv_data.db")
SAMPLE_SITE = os.path.join(BIN, "sample-site")
CLI = os.path.join(BIN, "miravel-cli")
WINDOW = os.path.join(BIN, "miravel")
PAGE_BENCH = os.path.join(BIN, "page_bench")
WORK = os.path.join(ROOT, "build", "bench-work")
PAGES = os.path.join(WORK, "pages")

SITE1_AREA_PAUSE_MS = 1000  # after each site-1 area page
OTHER_PAGE_PAUSE_MS = 300  # after every other page of a job


def log(text):
    print(text, file=sys.stderr, flush=True)


class SampleSite:
    """The sample directory server on free loopback ports, logging every request."""

    def __init__(self, log_path):
        self.log_path = log_path
        self.proc = subprocess.Popen(
            [SAMPLE_SITE, "serve", "--site1", "127.0.0.1:0", "--site2", "127.0.0.2:0",
             "--db", DB, "--log", log_path],
            stdout=subprocess.PIPE, text=True)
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


def fetch(url):
    """The page's body; empty for a page answered with an error (a deleted office)."""
    try:
        with urllib.request.urlopen(url, timeout=30) as response:
            return response.read()
    except urllib.error.HTTPError:
        return b""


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


# --- Sample pages ---------------------------------------------------------------------------

def save_sample_pages(site):
    """Saves the largest list page of Tokyo's first cities and a detail page from it, per site."""
    os.makedirs(PAGES, exist_ok=True)
    s1, s2 = site.origin["site1"], site.origin["site2"]
    best1 = max((fetch(f"{s1}/search/velkan/agent/area/13/list?limit=100&orderby=addr_sort"
                       f"&m_adr[]={code}") for code in city_codes(1, 13)[:12]), key=len)
    code = re.search(rb'/search/velkan/agent/(\d+)/', best1).group(1).decode()
    detail1 = fetch(f"{s1}/search/velkan/agent/{code}")
    alpha = area_alpha(13)
    best2 = max((fetch(f"{s2}/agency/{alpha}/area/{code}/") for code in city_codes(2, 13)[:12]),
                key=len)
    keys = [k.decode() for k in re.findall(rb'<h3[^>]*>\s*<a[^>]*href="/agency/([^"]+?)/?"', best2)]
    detail2 = max((fetch(f"{s2}/agency/{k}/") for k in keys[:20]), key=len)
    pages = {"site1_list.html": best1, "site1_detail.html": detail1,
             "site2_list.html": best2, "site2_detail.html": detail2}
    for name, body in pages.items():
        with open(os.path.join(PAGES, name), "wb") as f:
            f.write(body)
    return {name: len(body) for name, body in pages.items()}


# --- Page processing ------------------------------------------------------------------------

PAGE_TYPES = [("site-1 list", "BM_Site1List", "site1_list"),
              ("site-1 detail", "BM_Site1Detail", "site1_detail"),
              ("site-2 list", "BM_Site2List", "site2_list"),
              ("site-2 detail", "BM_Site2Detail", "site2_detail")]


def page_processing():
    env = dict(os.environ, MV_BENCH_PAGES=PAGES)
    out = subprocess.run([PAGE_BENCH, "--benchmark_format=json", "--benchmark_min_time=1"],
                         env=env, check=True, capture_output=True, text=True).stdout
    cpp = {b["name"]: b for b in json.loads(out)["benchmarks"]}
    peer = json.loads(subprocess.run(
        ["/usr/bin/python3", os.path.join(ROOT, "bench", "python_peer.py"), PAGES, "2"],
        check=True, capture_output=True, text=True).stdout)
    rows = []
    for label, bench_name, peer_name in PAGE_TYPES:
        b = cpp[bench_name]
        cpp_pages = b["items_per_second"]
        rows.append({"page": label, "bytes": os.path.getsize(os.path.join(PAGES, peer_name + ".html")),
                     "cpp_pages_s": cpp_pages, "cpp_mb_s": b["bytes_per_second"] / 1e6,
                     "py_pages_s": peer[peer_name], "ratio": cpp_pages / peer[peer_name]})
    return rows


# --- Whole jobs -----------------------------------------------------------------------------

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


def run_measured(args):
    """Runs a program; returns (exit status, wall s, CPU s, peak resident KiB).

    The peak is the program's own high-water mark, read from /proc while it runs (the rusage
    of a child would also count the memory of the forking Python process before exec)."""
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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


def predicted_offices(site, origins, selection):
    out = os.path.join(WORK, "predicted.csv")
    subprocess.run([SAMPLE_SITE, "expect"] + crawl_args(site, origins, out, selection, 0)[2:],
                   check=True, stdout=subprocess.DEVNULL)
    return count_offices(out)


def selection_of_at_least(site, origins, offices):
    """Tokyo's first cities, as few as give at least `offices` offices."""
    names = cities(site, 13)
    for n in range(1, len(names) + 1):
        selection = ["--prefecture", "13", "--cities", ",".join(names[:n])]
        if predicted_offices(site, origins, selection) >= offices:
            return selection
    for prefectures in ("13", "13,14", "13,14,27", "13,14,27,23"):
        selection = ["--prefectures", prefectures]
        if predicted_offices(site, origins, selection) >= offices:
            return selection
    raise RuntimeError(f"the sample site has fewer than {offices} offices in the selections tried")


def whole_jobs(site_server):
    rows = []
    for site in (1, 2):
        for target in (200, 2000):
            selection = selection_of_at_least(site, site_server.origin, target)
            out = os.path.join(WORK, f"job-site{site}-{target}.csv")
            status, wall, cpu, rss = run_measured(
                crawl_args(site, site_server.origin, out, selection, 0))
            offices = count_offices(out)
            rows.append({"site": site, "selection": " ".join(selection)[:60], "status": status,
                         "offices": offices, "wall": wall, "offices_s": offices / wall,
                         "cpu_ms_office": 1000 * cpu / max(offices, 1), "rss_mb": rss / 1024})
            log(f"  site {site}, {offices} offices: {wall:.1f} s, peak {rss / 1024:.1f} MB")
    return rows


def paced_job():
    """Site 1 at --pace 1 over a few hundred pages; the pauses are read back from the request log."""
    log_path = os.path.join(WORK, "paced-requests.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    server = SampleSite(log_path)
    try:
        selection = selection_of_at_least(1, server.origin, 250)
        out = os.path.join(WORK, "paced.csv")
        status, wall, cpu, _ = run_measured(crawl_args(1, server.origin, out, selection, 1))
    finally:
        server.stop()
    with open(log_path, encoding="utf-8", errors="replace") as f:
        requests = [line for line in f if line.strip()]
    area_pages = sum(1 for line in requests if re.search(r"/search/velkan/agent/area/\d+\s", line + " "))
    pauses = (area_pages * SITE1_AREA_PAUSE_MS + (len(requests) - area_pages) * OTHER_PAGE_PAUSE_MS) / 1000
    return {"status": status, "pages": len(requests), "offices": count_offices(out), "wall": wall,
            "pauses": pauses, "overhead_pct": 100 * (wall - pauses) / pauses, "cpu": cpu}


# --- Window start-up ------------------------------------------------------------------------

def window_startup(runs=7):
    """Median time from process start to the window shown, as the window program reports it."""
    if not os.path.exists(WINDOW):
        return None
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    times = []
    for _ in range(runs):
        proc = subprocess.run([WINDOW, "--startup-timing"], env=env, capture_output=True,
                              text=True, timeout=60)
        match = re.search(r"startup_ms=(\d+(?:\.\d+)?)", proc.stderr)
        if match:
            times.append(float(match.group(1)))
    return statistics.median(times) if times else None


# --- Report ---------------------------------------------------------------------------------

def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            model = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return f"{model}, {os.cpu_count()} cores, {mem:.0f} GiB, {platform.platform()}"


def report(sizes, pages, jobs, paced, startup):
    lines = ["# Benchmark results", "",
             f"- Date: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC",
             f"- Machine: {machine()}",
             "- Command: `make bench` (bench/run_bench.py; the C++ side is bench/page_bench.cpp, "
             "the Python side bench/python_peer.py with BeautifulSoup + lxml)", "",
             "## Page processing (from the saved page file to the finished record)", "",
             "| page | size | C++ pages/s | C++ MB/s | Python pages/s | ratio |",
             "|---|---:|---:|---:|---:|---:|"]
    for r in pages:
        lines.append(f"| {r['page']} | {r['bytes'] / 1024:.0f} KiB | {r['cpp_pages_s']:,.0f} | "
                     f"{r['cpp_mb_s']:,.0f} | {r['py_pages_s']:,.1f} | {r['ratio']:,.0f}× |")
    lines += ["", "Target: at least 50× the Python peer's speed.", "",
              "## Whole jobs at --pace 0 against the sample site", "",
              "| site | selection | exit | offices | wall s | offices/s | CPU ms/office | peak MB |",
              "|---|---|---:|---:|---:|---:|---:|---:|"]
    for r in jobs:
        lines.append(f"| {r['site']} | `{r['selection']}` | {r['status']} | {r['offices']} | "
                     f"{r['wall']:.1f} | {r['offices_s']:,.0f} | {r['cpu_ms_office']:.2f} | "
                     f"{r['rss_mb']:.1f} |")
    lines += ["", "Targets: peak memory under 20 MB, flat from 200 to 2,000 offices. The wall "
              "time includes the sample server's own work on the same machine.", "",
              "## Paced job (--pace 1, site 1)", "",
              f"{paced['pages']} pages, {paced['offices']} offices, exit {paced['status']}: "
              f"wall {paced['wall']:.2f} s against {paced['pauses']:.2f} s of pauses, "
              f"{paced['overhead_pct']:+.2f} % (CPU {paced['cpu']:.2f} s). Target: within 1 %.", "",
              "## Window start-up", ""]
    if startup is None:
        lines.append("The window program was not built; not measured.")
    else:
        lines.append(f"Median of 7 starts (offscreen platform, full shipped database): "
                     f"{startup:.0f} ms from process start to the window shown. Target: under 300 ms.")
    return "\n".join(lines) + "\n"


def main():
    for program in (SAMPLE_SITE, CLI, PAGE_BENCH):
        if not os.path.exists(program):
            sys.exit(f"run_bench: {program} is missing; run `make build` first")
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    server = SampleSite(os.path.join(WORK, "requests.log"))
    try:
        log("saving sample pages")
        sizes = save_sample_pages(server)
        log("page processing: C++ and Python")
        pages = page_processing()
        log("whole jobs at --pace 0")
        jobs = whole_jobs(server)
    finally:
        server.stop()
    log("paced job at --pace 1 (takes a few minutes)")
    paced = paced_job()
    log("window start-up")
    startup = window_startup()
    text = report(sizes, pages, jobs, paced, startup)
    with open(os.path.join(ROOT, "bench", "RESULTS.md"), "w", encoding="utf-8") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
