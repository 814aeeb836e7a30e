#!/usr/bin/env python3
"""N invoices over LocalClusters of 1, 2 and 4 worker processes (one thread
each), in turns: prints "WORKERS SECONDS" a line, the wall time from the
first task to the last result, every result checked.

    dask_speedup.py FORM OUT N ROUNDS
"""

import logging
import shutil
import sys
import time
from pathlib import Path

import distributed

import paperlet.dask


def run(client, form, out, n):
    if out.exists():
        shutil.rmtree(out)
    forms = [("invoice%05d" % i, form) for i in range(n)]
    start = time.perf_counter()
    results = client.gather(paperlet.dask.render(client, forms, out, format="pdf", locale="en_US"))
    seconds = time.perf_counter() - start
    bad = [r for r in results if not r.ok]
    if bad or len(results) != n or len(list(out.glob("*.pdf"))) != n:
        raise SystemExit("a form failed: %r" % (bad[:1],))
    return seconds


def main():
    import json

    form = json.loads(Path(sys.argv[1]).read_text())
    out, n, rounds = Path(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    clusters = {}
    try:
        for workers in (1, 2, 4):
            cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                               dashboard_address=None, silence_logs=logging.ERROR)
            clusters[workers] = (cluster, distributed.Client(cluster))
            run(clusters[workers][1], form, out / str(workers), 4 * workers)  # warm: the toolkit started
        for _ in range(rounds):
            for workers, (_, client) in clusters.items():
                print(workers, "%.4f" % run(client, form, out / str(workers), n), flush=True)
    finally:
        for cluster, client in clusters.values():
            client.close()
            cluster.close()
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
