#!/usr/bin/python3
"""A TCP relay that adds a round-trip time, for the network benchmark.

    latency_proxy.py --rtt-ms MS --log FILE LISTEN_HOST=UPSTREAM_HOST:PORT ...

Listens on a free port of each LISTEN_HOST and relays every connection to its upstream, bytes
unchanged (TLS passes through). Each direction is held back by half the round-trip time, in
order; a new connection's first bytes towards the server are held back by one round trip more,
standing in for the TCP handshake the relay's own accept answers at once. Prints
"LISTEN_HOST:PORT" per listener once listening, and writes one line per accepted connection to
the log file (the connections a job opened). Ends on SIGTERM.
"""
import argparse
import asyncio
import signal
import sys
import time


async def relay(reader, writer, delay, first_extra):
    """Copies `reader` to `writer`, each chunk sent `delay` seconds after it arrived (the first
    one `first_extra` later still), never overtaking the one before."""
    queue = asyncio.Queue()

    async def pump():
        extra = first_extra
        try:
            while True:
                data = await reader.read(65536)
                queue.put_nowait((time.monotonic() + delay + extra, data))
                extra = 0
                if not data:
                    return
        except (ConnectionError, OSError):
            queue.put_nowait((time.monotonic() + delay, b""))

    pumping = asyncio.ensure_future(pump())
    try:
        while True:
            due, data = await queue.get()
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except (ConnectionError, OSError):
        pass
    finally:
        pumping.cancel()
        try:
            writer.close()
        except OSError:
            pass


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rtt-ms", type=float, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("routes", nargs="+")
    args = parser.parse_args()
    half = args.rtt_ms / 2000
    log = open(args.log, "a", buffering=1)

    def handler(upstream_host, upstream_port, name):
        async def handle(client_reader, client_writer):
            log.write(f"{name}\n")
            try:
                server_reader, server_writer = await asyncio.open_connection(
                    upstream_host, upstream_port)
            except OSError:
                client_writer.close()
                return
            await asyncio.gather(
                relay(client_reader, server_writer, half, 2 * half),
                relay(server_reader, client_writer, half, 0))
        return handle

    servers = []
    for route in args.routes:
        listen_host, upstream = route.split("=")
        upstream_host, upstream_port = upstream.rsplit(":", 1)
        server = await asyncio.start_server(
            handler(upstream_host, int(upstream_port), listen_host), listen_host, 0)
        servers.append(server)
        print(f"{listen_host}:{server.sockets[0].getsockname()[1]}", flush=True)
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()
    for server in servers:
        server.close()


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
