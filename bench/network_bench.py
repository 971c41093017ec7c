#!/usr/bin/python3
"""The network part of the benchmark: jobs over HTTPS through a simulated link.

    python3 bench/network_bench.py    (or `make bench-network`; `make bench` runs it too)

The sample directory server speaks TLS with a certificate of a throw-away CA (made here with
openssl), which the program trusts through --ca-file, as behind a company proxy that re-signs
TLS. bench/latency_proxy.py stands between them and adds a round-trip time of 0, 20 or 50 ms.
For each site a job of 90 to 160 pages runs at --pace 0 (no pauses: all of its wall time is what
a paced job spends beyond its pauses), its CSV checked equal to `sample-site expect`; a
kept-alive peer (Python's http.client over one TLS connection per site) fetches the same pages
in the same order on the same path; wall times are the best of three. Reported: the time per
page beyond the pauses and, against the same run at 0 ms, in round trips; the connections each
job opened; the program's CPU per page over HTTPS, and a job of more than 3,000 offices over
HTTPS beside the same job over plain HTTP (CPU per office, connections, hence TLS handshakes).

Run alone, it replaces the "## The network" section of bench/RESULTS.md (or adds it).
"""
import http.client
import os
import shutil
import ssl
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench_common as common  # noqa: E402

RTTS_MS = (0, 20, 50)
REPEATS = 3
NET = os.path.join(common.WORK, "network")
PROXY = os.path.join(common.BENCH, "latency_proxy.py")
SECTION = "## The network"


def make_ca():
    """A throw-away CA and a certificate it signed for both sample sites' addresses."""
    os.makedirs(NET, exist_ok=True)
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda args: subprocess.run(["openssl"] + args, cwd=NET, check=True,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run(["req", "-x509"] + key + ["-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                  "/CN=Bench office CA", "-addext",
                                  "basicConstraints=critical,CA:TRUE", "-addext",
                                  "keyUsage=critical,keyCertSign"])
    run(["req"] + key + ["-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"])
    with open(os.path.join(NET, "san.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,IP:127.0.0.2\n")
    run(["x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
         "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem"])
    return {name: os.path.join(NET, file) for name, file in
            (("ca", "ca.pem"), ("cert", "server.pem"), ("key", "server.key"))}


class Link:
    """bench/latency_proxy.py in front of both sites; its origins are the ones jobs use."""

    def __init__(self, site, rtt_ms, log_path):
        self.log_path = log_path
        open(log_path, "w").close()
        routes = []
        for name in ("site1", "site2"):
            host_port = site.origin[name].split("://")[1]
            routes.append(f"{host_port.split(':')[0]}={host_port}")
        self.proc = subprocess.Popen([sys.executable, PROXY, "--rtt-ms", str(rtt_ms), "--log",
                                      log_path] + routes, stdout=subprocess.PIPE, text=True)
        self.origin = {}
        for name in ("site1", "site2"):
            line = self.proc.stdout.readline().strip()
            if not line:
                raise RuntimeError("the latency proxy did not start")
            self.origin[name] = "https://" + line

    def connections(self):
        with open(self.log_path) as f:
            return sum(1 for line in f if line.strip())

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def requested_paths(log_path, site):
    """The paths of one site's requests, in order, from the server's request log."""
    with open(log_path, encoding="utf-8", errors="replace") as f:
        # The log is emptied between jobs while the server writes on at its offset: the gap
        # reads back as NUL bytes.
        lines = (line.lstrip("\x00") for line in f)
        return [line.split()[2] for line in lines if line.startswith(f"site{site} GET ")]


def kept_alive_peer(origin, paths, ca_file):
    """Fetches `paths` in order over one kept-alive TLS connection; returns the wall time."""
    host, port = origin.split("://")[1].rsplit(":", 1)
    context = ssl.create_default_context(cafile=ca_file)
    start = time.monotonic()
    connection = http.client.HTTPSConnection(host, int(port), context=context, timeout=60)
    for path in paths:
        connection.request("GET", path, headers={"Connection": "keep-alive",
                                                 "Accept-Encoding": "identity"})
        connection.getresponse().read()
    connection.close()
    return time.monotonic() - start


def job(site, origins, selection, out, ca_file):
    """A job at --pace 0 with the extra CA; returns (status, wall s, CPU s), and checks the CSV
    against the server's prediction."""
    args = common.crawl_args(site, origins, out, selection, 0)
    if ca_file:
        args += ["--ca-file", ca_file]
    status, wall, cpu, _ = common.run_measured(args)
    with open(out, "rb") as f:
        if f.read() != common.expected_csv(site, origins, selection):
            raise SystemExit(f"network_bench: the site-{site} job over {selection} differs from "
                             "sample-site expect")
    return status, wall, cpu


def measure():
    for program in (common.SAMPLE_SITE, common.CLI):
        if not os.path.exists(program):
            sys.exit(f"network_bench: {program} is missing; run `make build` first")
    if not shutil.which("openssl"):
        sys.exit("network_bench: openssl is missing; run `make setup`")
    os.makedirs(NET, exist_ok=True)
    certs = make_ca()
    server_log = os.path.join(NET, "requests.log")
    site = common.SampleSite(server_log, certs)
    results = {"rows": [], "big": {}}
    try:
        selections = {1: ["--prefecture", "13", "--cities", common.cities(1, 13)[0]],
                      2: common.selection_of_at_least(2, site.origin, 150)}
        for rtt in RTTS_MS:
            link = Link(site, rtt, os.path.join(NET, f"link-{rtt}.log"))
            try:
                for s in (1, 2):
                    # Best of REPEATS for the wall times: the machine is shared, and the relay
                    # is a Python process that other work can hold up.
                    runs = []
                    for _ in range(REPEATS):
                        open(server_log, "w").close()
                        before = link.connections()
                        out = os.path.join(NET, f"site{s}-rtt{rtt}.csv")
                        status, wall, cpu = job(s, link.origin, selections[s], out, certs["ca"])
                        runs.append((wall, cpu, status, link.connections() - before))
                    wall, cpu, status, connections = min(runs)
                    connections = max(r[3] for r in runs)
                    paths = requested_paths(server_log, s)
                    peer_wall = min(kept_alive_peer(link.origin[f"site{s}"], paths, certs["ca"])
                                    for _ in range(REPEATS))
                    results["rows"].append({
                        "site": s, "rtt": rtt, "status": status, "pages": len(paths),
                        "offices": common.count_offices(out), "wall": wall, "cpu": cpu,
                        "connections": connections, "peer_wall": peer_wall})
                    common.log(f"  RTT {rtt} ms, site {s}: {len(paths)} pages, "
                           f"{1000 * wall / len(paths):.1f} ms/page (peer "
                           f"{1000 * peer_wall / len(paths):.1f}), {connections} connections, "
                           f"CPU {1000 * cpu / len(paths):.2f} ms/page")
            finally:
                link.stop()
        # A job of more than 3,000 offices over HTTPS (no added latency), and over plain HTTP.
        link = Link(site, 0, os.path.join(NET, "link-big.log"))
        try:
            selection = common.selection_of_at_least(1, link.origin, 3000)
            open(server_log, "w").close()
            out = os.path.join(NET, "big-https.csv")
            status, wall, cpu = job(1, link.origin, selection, out, certs["ca"])
            results["big"]["https"] = {
                "status": status, "offices": common.count_offices(out), "wall": wall, "cpu": cpu,
                "pages": len(requested_paths(server_log, 1)), "connections": link.connections(),
                "selection": " ".join(selection)}
        finally:
            link.stop()
    finally:
        site.stop()
    plain = common.SampleSite(os.path.join(NET, "plain-requests.log"))
    try:
        out = os.path.join(NET, "big-http.csv")
        status, wall, cpu = job(1, plain.origin, selection, out, None)
        results["big"]["http"] = {"status": status, "offices": common.count_offices(out),
                                  "wall": wall, "cpu": cpu}
    finally:
        plain.stop()
    common.log(f"  {results['big']['https']['offices']} offices over HTTPS: "
           f"{results['big']['https']['connections']} connections")
    return results


def report_lines(results):
    rows = results["rows"]
    base = {(r["site"]): r for r in rows if r["rtt"] == 0}
    lines = [SECTION, "",
             "Jobs over HTTPS through a simulated link (bench/network_bench.py): the sample server "
             "speaks TLS with a certificate of a throw-away CA that the program trusts through "
             "--ca-file; bench/latency_proxy.py relays every connection and adds the round-trip "
             "time (each direction half of it; a new connection's first bytes one round trip "
             "more, for the TCP handshake). Each job runs at --pace 0, so its whole wall time is "
             "what a paced job spends beyond its pauses; its CSV is checked equal to "
             "`sample-site expect`. The kept-alive peer fetches the same pages in the same order "
             "over one TLS connection per site (Python's http.client) on the same path. Round "
             "trips per page: (time per page − the same at 0 ms) / RTT; times are the best of "
             f"{REPEATS} runs, connections the most any run opened.", "",
             "| site | RTT ms | exit | pages | offices | ms/page beyond the pauses | round trips/page "
             "| peer ms/page | peer round trips/page | connections | CPU ms/page |",
             "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in rows:
        per = 1000 * r["wall"] / r["pages"]
        peer = 1000 * r["peer_wall"] / r["pages"]
        b = base[r["site"]]
        if r["rtt"]:
            trips = f"{(per - 1000 * b['wall'] / b['pages']) / r['rtt']:.2f}"
            peer_trips = f"{(peer - 1000 * b['peer_wall'] / b['pages']) / r['rtt']:.2f}"
        else:
            trips = peer_trips = "–"
        lines.append(f"| {r['site']} | {r['rtt']} | {r['status']} | {r['pages']} | "
                     f"{r['offices']:,} | {per:.1f} | {trips} | {peer:.1f} | {peer_trips} | "
                     f"{r['connections']} | {1000 * r['cpu'] / r['pages']:.2f} |")
    big = results["big"]
    https, plain = big["https"], big["http"]
    sel = https["selection"] if len(https["selection"]) <= 60 else https["selection"][:57] + "…"
    lines += ["", f"A job of {https['offices']:,} offices over HTTPS (`{sel}`, "
              f"{https['pages']:,} pages, no added latency, exit {https['status']}): "
              f"{https['connections']} connection(s), so {https['connections']} TLS handshake(s) "
              "(the sample server, like common web servers by default, closes a connection after "
              "1,000 requests; the program then opens the next one, offering the TLS session to "
              "resume); "
              f"CPU {1000 * https['cpu'] / https['offices']:.3f} ms per office against "
              f"{1000 * plain['cpu'] / plain['offices']:.3f} ms for the same job over plain HTTP "
              f"(exit {plain['status']}).", "",
              "Targets: at 50 ms, at most 1.2 round trips per page beyond the pauses and at most "
              "one connection per site per job when nothing fails; at most 3 ms CPU per page "
              "over HTTPS; the whole job's CPU per office no worse than over plain HTTP."]
    return lines


def main():
    common.log("the network: jobs over HTTPS at RTT " + ", ".join(map(str, RTTS_MS)) + " ms")
    common.write_section_alone(report_lines(measure()), "make bench-network")


if __name__ == "__main__":
    main()
