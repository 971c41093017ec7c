#!/usr/bin/python3
"""Runs every benchmark of the office-list collector and writes bench/RESULTS.md.

Measures, in one run on this machine, on one clock (the CPU time of each process, taken from
the kernel when it ends):
  - the page work of a job per page type (bench/page_work.cpp) against peers that do the same
    work with lxml.html (bench/lxml_peer.py), Node.js + htmlparser2 (bench/node_peer.js) and
    BeautifulSoup (bench/soup_peer.py); every peer's output must equal the program's for every
    saved page, or the benchmark fails; a floor (the file read and one memchr scan) beside it;
  - whole jobs of miravel-cli against the sample directory server at --pace 0 over about 200,
    2,000 and 20,000 offices, each CSV checked against `sample-site expect`: CPU per office,
    peak memory and how flat both stay;
  - the same jobs to a workbook (.xlsx) and `convert` of their CSV (bench/workbook_bench.py);
  - the overshoot of the pauses per page (a job at --pace 1 against the same job at --pace 0);
  - the window: start-up time and memory, and its peak memory through jobs (the window's
    end-to-end test runs jobs of both sites through the window);
  - the network: jobs over HTTPS through a simulated link at 0, 20 and 50 ms round trips
    (bench/network_bench.py, also runnable on its own: `make bench-network`).
"""
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_common import (  # noqa: E402
    ROOT,
    BIN,
    SAMPLE_SITE,
    CLI,
    BENCH,
    WORK,
    log,
    SampleSite,
    cities,
    city_codes,
    area_alpha,
    peak_resident_kib,
    run_measured,
    count_offices,
    crawl_args,
    expected_csv,
    selection_of_at_least)

WINDOW = os.path.join(BIN, "miravel")
PAGE_WORK = os.path.join(BIN, "page_work")
PAUSE_OVERSHOOT = os.path.join(BIN, "pause_overshoot")
VALGRIND = shutil.which("valgrind")
WINDOW_JOB_TEST = os.path.join(BIN, "window_end_to_end_test")
PAGES = os.path.join(WORK, "pages")
SITE1_AREA_PAUSE_MS = 1000  # after each site-1 area page
OTHER_PAGE_PAUSE_MS = 300  # after every other page of a job

# --- Sample pages ---------------------------------------------------------------------------

def fetch(url):
    """The page's body; an error answer's body too (site 2's deleted offices answer 404 with a
    page that is read)."""
    try:
        with urllib.request.urlopen(url, timeout=30) as response:
            return response.read()
    except urllib.error.HTTPError as error:
        return error.read()


def save_sample_pages(site, cities_per_site=12, details=10):
    """Tokyo's first cities' list pages and the detail pages of the largest list, per site."""
    os.makedirs(PAGES, exist_ok=True)
    s1, s2 = site.origin["site1"], site.origin["site2"]
    alpha = area_alpha(13)
    kinds = [(1, lambda city: f"{s1}/search/velkan/agent/area/13/list?limit=100&orderby=addr_sort"
              f"&m_adr[]={city}", rb'detail-btn" href="/search/velkan/agent/(\d+)/',
              lambda code: f"{s1}/search/velkan/agent/{code}"),
             (2, lambda city: f"{s2}/agency/{alpha}/area/{city}/",
              rb'<h3[^>]*><a[^>]*href="/agency/([^"/]+)"', lambda key: f"{s2}/agency/{key}/")]
    pages = {}
    for number, list_url, link, detail_url in kinds:
        lists = {city: fetch(list_url(city)) for city in city_codes(number, 13)[:cities_per_site]}
        for city, body in lists.items():
            pages[f"site{number}_list_{city}.html"] = body
        for code in re.findall(link, max(lists.values(), key=len))[:details]:
            pages[f"site{number}_detail_{code.decode()}.html"] = fetch(detail_url(code.decode()))
    for name, body in pages.items():
        with open(os.path.join(PAGES, name), "wb") as f:
            f.write(body)


# --- Page processing ------------------------------------------------------------------------

PAGE_TYPES = [("site-1 list", "site1_list"), ("site-1 detail", "site1_detail"),
              ("site-2 list", "site2_list"), ("site-2 detail", "site2_detail")]
PEERS = [("lxml", ["/usr/bin/python3", os.path.join(BENCH, "lxml_peer.py")]),
         ("Node", ["/usr/bin/node", os.path.join(BENCH, "node_peer.js")]),
         ("BeautifulSoup", ["/usr/bin/python3", os.path.join(BENCH, "soup_peer.py")])]


def cpu_per_page(command, files, min_cpu):
    """CPU seconds per page: a run with one repeat and a run with enough repeats to take at least
    `min_cpu` seconds; the difference leaves out start-up and printing."""
    def cpu(repeats):
        proc = subprocess.Popen(command + [str(repeats)] + files, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)
        _, status, usage = os.wait4(proc.pid, 0)
        if os.waitstatus_to_exitcode(status):
            raise RuntimeError(f"{' '.join(command)} failed: {proc.stderr.read().decode()}")
        proc.stderr.close()
        return usage.ru_utime + usage.ru_stime

    base = cpu(1)
    repeats = 2
    while True:
        total = cpu(repeats)
        if total - base >= min_cpu or repeats >= 1 << 20:
            return (total - base) / ((repeats - 1) * len(files))
        repeats = max(repeats * 2, int(repeats * min_cpu / max(total - base, 1e-3)))


def instructions_per_page(command, files, repeats=10):
    """Instructions per page counted by callgrind: a run with one repeat subtracted from a run
    with 1 + `repeats`, as for the CPU time. None without valgrind."""
    if not VALGRIND:
        return None

    def count(n):
        run = subprocess.run([VALGRIND, "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                             + command + [str(n)] + files, capture_output=True, check=True)
        return int(re.search(rb"Collected : (\d+)", run.stderr).group(1))

    return (count(1 + repeats) - count(1)) / (repeats * len(files))


def output_of(command, files):
    return subprocess.run(command + ["1"] + files, check=True, capture_output=True).stdout


def page_processing():
    rows, checks = [], []
    for label, kind in PAGE_TYPES:
        files = sorted(os.path.join(PAGES, f) for f in os.listdir(PAGES)
                       if f.startswith(kind + "_"))
        program = [PAGE_WORK, kind]
        want = output_of(program, files)
        # Every peer on every page: the page's output equal to the program's.
        for peer, command in PEERS:
            for f in files:
                # Compared as text: for some kanji of the IBM extensions the program writes the
                # IBM code and the peers' encoders the NEC-selected one, the same character.
                got = output_of(command + [kind], [f]).decode("cp932", errors="replace")
                expected = output_of(program, [f]).decode("cp932", errors="replace")
                checks.append({"page": os.path.basename(f), "peer": peer, "equal": got == expected})
                if got != expected:
                    raise SystemExit(f"run_bench: the {peer} peer's output differs from the "
                                     f"program's on {f}:\n  program: {expected[:400]!r}\n"
                                     f"  peer:    {got[:400]!r}")
        row = {"page": label, "pages": len(files),
               "bytes": sum(os.path.getsize(f) for f in files) / len(files),
               "records": want.count(b"\r\n"),
               "program": cpu_per_page(program, files, 1.0),
               "floor": cpu_per_page([PAGE_WORK, "floor"], files, 1.0),
               "instructions": instructions_per_page(program, files)}
        for peer, command in PEERS:
            row[peer] = cpu_per_page(command + [kind], files, 2.0)
        rows.append(row)
        log(f"  {label}: {1 / row['program']:,.0f} pages/s; lxml {1 / row['lxml']:,.0f}, "
            f"Node {1 / row['Node']:,.0f}, floor {1 / row['floor']:,.0f}")
    return rows, checks


# --- Whole jobs -----------------------------------------------------------------------------

def whole_jobs(site_server):
    rows = []
    for site in (1, 2):
        for target in (200, 2000, 20000):
            selection = selection_of_at_least(site, site_server.origin, target)
            out = os.path.join(WORK, f"job-site{site}-{target}.csv")
            status, wall, cpu, rss = run_measured(
                crawl_args(site, site_server.origin, out, selection, 0))
            with open(out, "rb") as f:
                equal = f.read() == expected_csv(site, site_server.origin, selection)
            offices = count_offices(out)
            rows.append({"site": site, "selection": " ".join(selection), "status": status,
                         "offices": offices, "wall": wall, "cpu_ms_office": 1000 * cpu / max(offices, 1),
                         "rss_mib": rss / 1024, "equal": equal})
            log(f"  site {site}, {offices} offices: CPU {1000 * cpu / max(offices, 1):.3f} ms/office, "
                f"peak {rss / 1024:.1f} MiB, {'equal to' if equal else 'DIFFERENT FROM'} the prediction")
            if not equal:
                raise SystemExit(f"run_bench: the site-{site} job over {selection} differs from "
                                 "sample-site expect")
    return rows


def pause_own_overshoot(count=20):
    """The job's pause timed around the call, against the system's own sleep of the same length
    (bench/pause_overshoot.cpp): mean and longest overshoot in microseconds."""
    run = subprocess.run([PAUSE_OVERSHOOT, str(count)], capture_output=True, check=True, text=True)
    figures = {}
    for line in run.stdout.splitlines():
        what, mean, longest = line.split()
        figures[what] = {"mean_us": float(mean), "max_us": float(longest)}
    figures["count"] = count
    return figures


def pause_overshoot():
    """A site-1 job at --pace 1 against the same job at --pace 0: the time beyond the pauses,
    per page (the pauses are read back from the server's request log)."""
    log_path = os.path.join(WORK, "paced-requests.log")
    if os.path.exists(log_path):
        os.remove(log_path)
    server = SampleSite(log_path)
    try:
        names = cities(1, 13)
        selection = ["--prefecture", "13", "--cities", names[0]]
        out = os.path.join(WORK, "paced.csv")
        unpaced = min(run_measured(crawl_args(1, server.origin, out, selection, 0))[1]
                      for _ in range(3))
        with open(log_path, "w"):
            pass
        status, wall, cpu, _ = run_measured(crawl_args(1, server.origin, out, selection, 1))
    finally:
        server.stop()
    with open(log_path, encoding="utf-8", errors="replace") as f:
        requests = [line for line in f if line.strip()]
    area_pages = sum(1 for line in requests if re.search(r"/search/velkan/agent/area/\d+\s", line + " "))
    pauses = (area_pages * SITE1_AREA_PAUSE_MS + (len(requests) - area_pages) * OTHER_PAGE_PAUSE_MS) / 1000
    return {"status": status, "pages": len(requests), "wall": wall, "unpaced": unpaced,
            "pauses": pauses, "overshoot_ms": 1000 * (wall - unpaced - pauses) / max(len(requests), 1)}


def window_through_jobs():
    """Peak memory of the window's end-to-end test: jobs of both sites driven through the window
    against the sample site (offscreen platform)."""
    if not os.path.exists(WINDOW_JOB_TEST):
        return None
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    status, wall, cpu, rss = run_measured([WINDOW_JOB_TEST], env=env)
    return {"status": status, "rss_mib": rss / 1024, "wall": wall}



# --- Window start-up ------------------------------------------------------------------------

def window_startup(runs=7):
    """Median time from process start to the window shown, as the window program reports it,
    and the largest peak memory of those starts."""
    if not os.path.exists(WINDOW):
        return None
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    times, peaks = [], []
    for _ in range(runs):
        proc = subprocess.Popen([WINDOW, "--startup-timing"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        peak = 0
        while proc.poll() is None:
            peak = max(peak, peak_resident_kib(proc.pid) or 0)
            time.sleep(0.002)
        match = re.search(r"startup_ms=(\d+(?:\.\d+)?)", proc.stderr.read())
        proc.stderr.close()
        if match:
            times.append(float(match.group(1)))
        peaks.append(peak)
    if not times:
        return None
    return {"ms": statistics.median(times), "rss_mib": max(peaks) / 1024}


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


def report(pages, checks, jobs, own, paced, window_jobs, startup):
    per = lambda seconds: 1 / seconds
    lines = ["# Benchmark results", "",
             f"- Date: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC",
             f"- Machine: {machine()}",
             "- Command: `make bench` (bench/run_bench.py)",
             "- Clock: the CPU time (user + system) of each process, from the kernel, for the "
             "program and every peer alike; a run with one repeat is subtracted from a longer "
             "run, so start-up, imports and printing are left out. The machine is shared (2 cores, "
             "other builds may run), so wall times are noisy; CPU time is steadier, and the "
             "program's instruction counts (callgrind, same subtraction) steadier still.", "",
             "## Page work per page type", "",
             "What a job does with a saved page, from reading the file to the finished record "
             "(bench/page_work.cpp): the site-1 list as a job walks it (hit count, each entry's "
             "detail code, and the list-entry record of each entry without a detail page), "
             "the site-2 list (hit count, office keys), detail pages to their CSV line. "
             "Peers: bench/lxml_peer.py (lxml.html, XPath compiled once), bench/node_peer.js "
             "(Node.js, htmlparser2 and domutils), bench/soup_peer.py (BeautifulSoup with its html.parser builder); "
             "their output is checked equal to the program's for every page before timing. "
             "Floor: reading the file and one memchr scan over it.", "",
             "| page | pages | mean size | instructions/page | program pages/s | floor pages/s | "
             "share of floor | lxml pages/s | × lxml | Node pages/s | × Node | "
             "BeautifulSoup pages/s | × BeautifulSoup |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in pages:
        instructions = "–" if r["instructions"] is None else f"{r['instructions']:,.0f}"
        lines.append(
            f"| {r['page']} | {r['pages']} | {r['bytes'] / 1024:.0f} KiB | {instructions} | "
            f"{per(r['program']):,.0f} | "
            f"{per(r['floor']):,.0f} | {100 * r['floor'] / r['program']:.0f} % | "
            f"{per(r['lxml']):,.0f} | {r['lxml'] / r['program']:,.0f}× | "
            f"{per(r['Node']):,.0f} | {r['Node'] / r['program']:,.0f}× | "
            f"{per(r['BeautifulSoup']):,.1f} | {r['BeautifulSoup'] / r['program']:,.0f}× |")
    equal = sum(1 for c in checks if c["equal"])
    lines += ["", f"Equality checks: {equal} of {len(checks)} page outputs of the peers equal the "
              "program's (" + ", ".join(sorted({c['peer'] for c in checks})) + "; "
              f"{len({c['page'] for c in checks})} pages).", "",
              "Targets: every page type at least 25× both the lxml and the Node peer; at least "
              "20 % of the floor on detail pages and the site-2 list, 8 % on the site-1 list.", "",
              "## Whole jobs at --pace 0 against the sample site", "",
              "| site | selection | exit | offices | equal to `sample-site expect` | wall s | "
              "CPU ms/office | peak MiB |",
              "|---|---|---:|---:|---|---:|---:|---:|"]
    for r in jobs:
        sel = r["selection"] if len(r["selection"]) <= 60 else r["selection"][:57] + "…"
        lines.append(f"| {r['site']} | `{sel}` | {r['status']} | {r['offices']:,} | "
                     f"{'yes' if r['equal'] else 'NO'} | {r['wall']:.1f} | "
                     f"{r['cpu_ms_office']:.3f} | {r['rss_mib']:.1f} |")
    lines.append("")
    for site in (1, 2):
        rows = [r for r in jobs if r["site"] == site]
        lines.append(f"Site {site}, from {rows[0]['offices']:,} to {rows[-1]['offices']:,} offices: "
                     f"peak memory ×{rows[-1]['rss_mib'] / rows[0]['rss_mib']:.2f}, "
                     f"CPU per office ×{rows[-1]['cpu_ms_office'] / rows[0]['cpu_ms_office']:.2f}.")
    lines += ["", "Targets: at most 0.25 ms CPU per office, peak memory at most 16 MiB and flat "
              "to 20,000 offices. The wall time includes the sample server's own work on the "
              "same machine.", "",
              "## Pauses", "",
              f"The job's pause (PauseJob at --pace 1, 300 ms, {own['count']} times, timed around "
              f"the call; bench/pause_overshoot.cpp): overshoot {own['pause']['mean_us'] / 1000:.3f} ms "
              f"mean, {own['pause']['max_us'] / 1000:.3f} ms longest. The system's own sleep of the "
              f"same length on this machine: {own['sleep']['mean_us'] / 1000:.3f} ms mean, "
              f"{own['sleep']['max_us'] / 1000:.3f} ms longest (the timers' own lateness, which no "
              "wait can undercut). Target: at most 0.2 ms per page; a page has one pause.", "",
              f"A whole site-1 job at --pace 1: {paced['pages']} pages, exit {paced['status']}, wall "
              f"{paced['wall']:.3f} s = {paced['pauses']:.3f} s of pauses + {paced['unpaced']:.3f} s "
              f"(the same job at --pace 0, best of 3) + {paced['overshoot_ms'] * paced['pages'] / 1000:.3f} s, "
              f"{paced['overshoot_ms']:.2f} ms per page beyond the pauses: the pause's overshoot "
              "plus the cost of each request starting from idle (the program, the sample server "
              "and the connection all wake from a sleep of 300 ms or more, where the unpaced job "
              "runs warm).", "",
              "## The window", ""]
    if startup is None:
        lines.append("The window program was not built; not measured.")
    else:
        lines.append(f"Start-up, median of 7 (offscreen platform, full shipped database): "
                     f"{startup['ms']:.0f} ms from process start to the window shown; peak "
                     f"memory {startup['rss_mib']:.1f} MiB. Target: at most 100 ms.")
    if window_jobs is not None:
        lines += ["", f"Through jobs (tests/qt/window_end_to_end_test: jobs of both sites driven "
                  f"through the window against the sample site, exit {window_jobs['status']}): "
                  f"peak memory {window_jobs['rss_mib']:.1f} MiB. Target: at most 60 MiB."]
    return "\n".join(lines) + "\n"


def main():
    import workbook_bench

    for program in (SAMPLE_SITE, CLI, PAGE_WORK, PAUSE_OVERSHOOT):
        if not os.path.exists(program):
            sys.exit(f"run_bench: {program} is missing; run `make build` first")
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    server = SampleSite(os.path.join(WORK, "requests.log"))
    try:
        log("saving sample pages")
        save_sample_pages(server)
        log("page work: the program, the floor and the peers")
        pages, checks = page_processing()
        log("whole jobs at --pace 0")
        jobs = whole_jobs(server)
        workbook = workbook_bench.measure(server)
    finally:
        server.stop()
    log("pause overshoot at --pace 1")
    own = pause_own_overshoot()
    paced = pause_overshoot()
    log("the window: through jobs, start-up")
    window_jobs = window_through_jobs()
    startup = window_startup()
    import network_bench
    import time_left_bench
    log("the network: jobs over HTTPS through a simulated link")
    network = network_bench.report_lines(network_bench.measure())
    server = SampleSite(os.path.join(WORK, "time_left_requests.log"))
    try:
        time_left = time_left_bench.report_lines(time_left_bench.measure(server))
    finally:
        server.stop()
    text = report(pages, checks, jobs, own, paced, window_jobs, startup)
    text += "\n" + workbook_bench.report(workbook)
    text += "\n" + "\n".join(network) + "\n"
    text += "\n" + "\n".join(time_left) + "\n"
    with open(os.path.join(ROOT, "bench", "RESULTS.md"), "w", encoding="utf-8") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
