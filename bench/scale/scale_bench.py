#!/usr/bin/env python3
"""Documents at scale: the invoice to PDF against the renderers users pick
for it, the memory of a long batch, and the speed-up over Dask's workers.

    scale_bench.py PAPERLET LIBRARY WORK [--quick] [--plots DIR]

PAPERLET is the command, LIBRARY libpaperlet for the Python module, WORK a
folder for the outputs. Each figure compares in one run, pair by pair in
turns:
  - per document: a process each, `paperlet render examples/invoice.json -o
    X.pdf` against WeasyPrint and wkhtmltopdf on bench/scale/invoice.html
    (the same header fields, 24 lines and totals);
  - in batch: many documents in one process (`paperlet render -d`,
    WeasyPrint's Python interface in a loop, `wkhtmltopdf
    --read-args-from-stdin`);
  - documents per second per core: documents over the CPU seconds (user and
    system) the processes took, so that a renderer that spreads over
    threads is not flattered by the machine's other cores;
  - memory: the peak resident set of `paperlet render -d` over 10,000
    invoices against the same over 100;
  - Dask: 400 invoices over a LocalCluster of 1, 2 and 4 worker processes
    of one thread each, the wall time from the first task to the last result.
Every run is checked: exit status 0 and a PDF of the expected pages, or the
figure is refused. The plots go to DIR (docs/ by default) as
scale-throughput.png and scale-workers.png.
"""

import argparse
import os
import re
import shutil
import statistics
import textwrap
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
INVOICE = ROOT / "examples" / "invoice.json"
HTML = Path(__file__).resolve().parent / "invoice.html"
GOALS = {"WeasyPrint": 20.0, "wkhtmltopdf": 10.0}


class Refused(Exception):
    pass


def timed(args, stdin=None, env=None):
    """Runs a process; its wall seconds, CPU seconds and peak resident KiB."""
    start = time.perf_counter()
    proc = subprocess.Popen(args, stdin=subprocess.PIPE if stdin is not None else subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    if stdin is not None:
        proc.stdin.write(stdin.encode())
        proc.stdin.close()
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    proc.returncode = code
    if code != 0:
        raise Refused("%s exited with %d: %s" % (Path(args[0]).name, code, err.decode(errors="replace")[-400:]))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def pages(pdf):
    out = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True)
    m = re.search(r"^Pages:\s+(\d+)", out.stdout, re.M)
    if out.returncode != 0 or not m:
        raise Refused("%s is no PDF" % pdf)
    return int(m.group(1))


def check(pdfs, expected_pages):
    for pdf in pdfs:
        if not Path(pdf).exists() or pages(pdf) != expected_pages:
            raise Refused("%s: not the PDF expected" % pdf)


class Bench:
    def __init__(self, paperlet, library, work, quick):
        self.paperlet = paperlet
        self.library = library
        self.work = Path(work)
        self.quick = quick
        self.work.mkdir(parents=True, exist_ok=True)
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="en_US")
        self.python_env = dict(self.env, PAPERLET_LIBRARY=library, PYTHONPATH=str(ROOT / "python"))

    # -- One document, one process --------------------------------------------------
    def one(self, tool, out):
        if tool == "Paperlet":
            r = timed([self.paperlet, "render", str(INVOICE), "-o", str(out), "--locale", "en_US"], env=self.env)
        elif tool == "WeasyPrint":
            r = timed(["weasyprint", "-q", str(HTML), str(out)], env=self.env)
        else:
            r = timed(["wkhtmltopdf", "-q", str(HTML), str(out)], env=self.env)
        return r

    # -- Many documents, one process --------------------------------------------------
    def batch(self, tool, n, folder):
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        outs = [folder / ("invoice%05d.pdf" % i) for i in range(n)]
        if tool == "Paperlet":
            forms = self.forms(n)
            r = timed([self.paperlet, "render", *map(str, forms), "-d", str(folder), "-f", "pdf", "--locale", "en_US",
                       "--quiet"], env=self.env)
        elif tool == "WeasyPrint":
            script = ("import sys, weasyprint\n"
                      "for out in sys.argv[2:]: weasyprint.HTML(sys.argv[1]).write_pdf(out)\n")
            r = timed([sys.executable, "-c", script, str(HTML), *map(str, outs)], env=self.env)
        else:
            lines = "".join("-q %s %s\n" % (HTML, out) for out in outs)
            r = timed(["wkhtmltopdf", "--read-args-from-stdin"], stdin=lines, env=self.env)
        return r, outs

    def forms(self, n):
        """n copies of the invoice under names of their own (hard links)."""
        folder = self.work / "forms"
        folder.mkdir(exist_ok=True)
        paths = [folder / ("invoice%05d.json" % i) for i in range(n)]
        for p in paths:
            if not p.exists():
                try:
                    os.link(INVOICE, p)
                except OSError:
                    shutil.copy(INVOICE, p)
        return paths

    def throughput(self):
        rounds = 3 if self.quick else 7
        batch_n = {"Paperlet": 200, "WeasyPrint": 20, "wkhtmltopdf": 40} if self.quick else \
            {"Paperlet": 1000, "WeasyPrint": 60, "wkhtmltopdf": 120}
        tools = ["Paperlet", "WeasyPrint", "wkhtmltopdf"]
        expected = {"Paperlet": pages_of_paperlet(self), "WeasyPrint": None, "wkhtmltopdf": None}
        per_doc = {t: [] for t in tools}
        in_batch = {t: [] for t in tools}
        for _ in range(rounds):
            for t in tools:  # in turns: A B C A B C ...
                out = self.work / ("one-%s.pdf" % t)
                wall, cpu, _ = self.one(t, out)
                n = pages(out)
                expected[t] = expected[t] or n
                if n != expected[t]:
                    raise Refused("%s gave %d pages, then %d" % (t, expected[t], n))
                per_doc[t].append((wall, cpu))
        for _ in range(2 if self.quick else 3):
            for t in tools:
                (wall, cpu, _), outs = self.batch(t, batch_n[t], self.work / ("batch-" + t))
                check([outs[0], outs[-1]], expected[t])
                if t == "Paperlet":
                    check(outs, expected[t]) if self.quick else check(outs[::97], expected[t])
                in_batch[t].append((wall / batch_n[t], cpu / batch_n[t]))
        return per_doc, in_batch, batch_n

    # -- Memory over a long batch -----------------------------------------------------
    def memory(self):
        long_n = 1000 if self.quick else 10000
        peaks = {}
        for n in (100, long_n):
            folder = self.work / ("memory-%d" % n)
            (_, _, rss), outs = self.batch("Paperlet", n, folder)
            check([outs[0], outs[-1]], pages_of_paperlet(self))
            if len([p for p in folder.iterdir() if p.suffix == ".pdf"]) != n:
                raise Refused("the batch of %d did not write %d PDFs" % (n, n))
            peaks[n] = rss
            shutil.rmtree(folder)
        return peaks, long_n

    def worker_memory(self, long_n):
        """A Python worker's peak resident set after 100 invoices and after
        long_n, rendered one control each as a Dask worker renders them."""
        script = textwrap.dedent("""
            import json, sys
            from pathlib import Path
            import paperlet
            from paperlet import _batch
            calls = json.loads(Path(sys.argv[1]).read_text())
            out = Path(sys.argv[2])
            out.mkdir(parents=True, exist_ok=True)
            paperlet.use_locale("en_US")
            for i in range(1, int(sys.argv[3]) + 1):
                r = _batch.render_one(("invoice", calls), out, "pdf", output=out / ("invoice%d.pdf" % (i % 2)))
                if not r.ok:
                    raise SystemExit("invoice %d: %s" % (i, r.error or r.failures))
                paperlet.Paperlet.process_events()
                if i in (100, int(sys.argv[3])):
                    hwm = [l for l in open("/proc/self/status") if l.startswith("VmHWM")][0].split()[1]
                    print(i, hwm, flush=True)
            """)
        out = subprocess.run([sys.executable, "-c", script, str(INVOICE), str(self.work / "worker"), str(long_n)],
                             env=self.python_env, capture_output=True, text=True, timeout=7200)
        if out.returncode != 0:
            raise Refused("the worker failed: " + out.stderr[-400:])
        peaks = dict(tuple(map(int, line.split())) for line in out.stdout.split("\n") if line.strip())
        check([self.work / "worker" / "invoice0.pdf"], pages_of_paperlet(self))
        return peaks

    # -- Dask ---------------------------------------------------------------------------
    def workers(self):
        script = ROOT / "bench" / "scale" / "dask_speedup.py"
        n = 200 if self.quick else 400
        out = subprocess.run([sys.executable, str(script), str(INVOICE), str(self.work / "dask"), str(n),
                              "2" if self.quick else "3"],
                             env=self.python_env, capture_output=True, text=True, timeout=3600)
        if out.returncode != 0:
            raise Refused("the Dask run failed: " + out.stderr[-800:])
        times = {}
        for line in out.stdout.splitlines():
            workers, seconds = line.split()
            times.setdefault(int(workers), []).append(float(seconds))
        return times, n


_paperlet_pages = None


def pages_of_paperlet(bench):
    global _paperlet_pages
    if _paperlet_pages is None:
        out = bench.work / "pages.pdf"
        timed([bench.paperlet, "render", str(INVOICE), "-o", str(out), "--locale", "en_US"], env=bench.env)
        _paperlet_pages = pages(out)
    return _paperlet_pages


def per_core(samples):
    """Documents per CPU second: the median over the runs."""
    return statistics.median(1.0 / cpu for _, cpu in samples)


def per_wall(samples):
    return statistics.median(1.0 / wall for wall, _ in samples)


def plot(results, plots):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    plots.mkdir(parents=True, exist_ok=True)
    per_doc, in_batch = results["per_doc"], results["in_batch"]
    tools = list(per_doc)
    fig, (ax, wall_ax) = plt.subplots(1, 2, figsize=(10, 3.8), dpi=110)
    width = 0.38
    xs = range(len(tools))

    def bars(axis, one, many, fmt):
        b1 = axis.bar([x - width / 2 for x in xs], one, width, label="a process each", color="#7f9fcf")
        b2 = axis.bar([x + width / 2 for x in xs], many, width, label="in batch, one process", color="#1f3864")
        axis.set_yscale("log")
        axis.set_xticks(list(xs), tools)
        low, high = axis.get_ylim()
        axis.set_ylim(low, high * 4)
        for group in (b1, b2):
            for bar in group:
                axis.annotate(fmt % bar.get_height(), (bar.get_x() + bar.get_width() / 2, bar.get_height()),
                              ha="center", va="bottom", fontsize=8)
        axis.legend(frameon=False, fontsize=8, loc="upper right")

    bars(ax, [per_core(per_doc[t]) for t in tools], [per_core(in_batch[t]) for t in tools], "%.3g")
    ax.set_ylabel("invoices per CPU second")
    ax.set_title("Invoices per second per core (higher is better)", fontsize=10)
    bars(wall_ax, [1000 / per_wall(per_doc[t]) for t in tools], [1000 / per_wall(in_batch[t]) for t in tools],
         "%.0f ms")
    wall_ax.set_ylabel("milliseconds an invoice, wall")
    wall_ax.set_title("Time an invoice takes (lower is better)", fontsize=10)
    fig.suptitle("The 24-line invoice to PDF", fontsize=11)
    fig.tight_layout()
    fig.savefig(plots / "scale-throughput.png")
    plt.close(fig)

    times = results["workers"]
    if times:
        counts = sorted(times)
        base = statistics.median(times[1])
        speedups = [base / statistics.median(times[c]) for c in counts]
        fig, ax = plt.subplots(figsize=(5, 3.4), dpi=110)
        ax.plot(counts, counts, "--", color="#a0a0a0", label="ideal")
        ax.plot(counts, speedups, "o-", color="#1f3864", label="paperlet.dask")
        for c, s in zip(counts, speedups):
            ax.annotate("%.2f×" % s, (c, s), textcoords="offset points", xytext=(6, -12), fontsize=8)
        ax.set_xticks(counts)
        ax.set_xlabel("worker processes (one thread each)")
        ax.set_ylabel("speed-up over one worker")
        ax.set_title("%d invoices to PDF over a LocalCluster" % results["dask_n"])
        ax.legend(frameon=False, fontsize=8)
        fig.tight_layout()
        fig.savefig(plots / "scale-workers.png")
        plt.close(fig)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("paperlet")
    parser.add_argument("library")
    parser.add_argument("work")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--plots", type=Path, default=ROOT / "docs")
    parser.add_argument("--no-dask", action="store_true")
    args = parser.parse_args()
    bench = Bench(args.paperlet, args.library, args.work, args.quick)
    lines = []
    failed = False

    def report(text):
        print(text, flush=True)
        lines.append(text)

    report("Documents at scale (load average %.1f on %d cores)" % (os.getloadavg()[0], os.cpu_count()))
    try:
        per_doc, in_batch, batch_n = bench.throughput()
    except Refused as e:
        report("throughput: refused: %s" % e)
        return 1
    ours_one, ours_many = per_core(per_doc["Paperlet"]), per_core(in_batch["Paperlet"])
    report("invoice to PDF, per core   a process each      in batch (one process)")
    for t in per_doc:
        report("  %-11s %10.2f/s (%6.0f ms)   %10.2f/s (%6.1f ms, %d documents)" % (
            t, per_core(per_doc[t]), 1000 / per_wall(per_doc[t]), per_core(in_batch[t]),
            1000 / per_wall(in_batch[t]), batch_n[t]))
    report("Paperlet / peer: documents per second per core (the goal's), and by wall time")
    for peer, goal in GOALS.items():
        for label, ours, theirs, wall in (
                ("a process each", ours_one, per_core(per_doc[peer]),
                 per_wall(per_doc["Paperlet"]) / per_wall(per_doc[peer])),
                ("in batch", ours_many, per_core(in_batch[peer]),
                 per_wall(in_batch["Paperlet"]) / per_wall(in_batch[peer]))):
            ratio = ours / theirs
            met = ratio >= goal
            failed |= not met
            report("  Paperlet / %-11s %-15s %7.1fx per core (goal >= %gx) %-8s %7.1fx by wall time" % (
                peer, label, ratio, goal, "met" if met else "NOT MET", wall))
    try:
        peaks, long_n = bench.memory()
        ratio = peaks[long_n] / peaks[100]
        failed |= ratio > 1.1
        report("memory of a worker, peak resident after 100 invoices and after %d (goal <= 1.1x):" % long_n)
        report("  paperlet render -d:    %5.1f MiB, %5.1f MiB: %.3fx %s (the %d names it is given included)" % (
            peaks[100] / 1024, peaks[long_n] / 1024, ratio, "met" if ratio <= 1.1 else "NOT MET", long_n))
        worker = bench.worker_memory(long_n)
        ratio = worker[long_n] / worker[100]
        failed |= ratio > 1.1
        report("  a Python/Dask worker:  %5.1f MiB, %5.1f MiB: %.3fx %s" % (
            worker[100] / 1024, worker[long_n] / 1024, ratio, "met" if ratio <= 1.1 else "NOT MET"))
    except Refused as e:
        report("memory: refused: %s" % e)
        failed = True
    times, dask_n = {}, 0
    if not args.no_dask:
        try:
            times, dask_n = bench.workers()
            base = statistics.median(times[1])
            for c in sorted(times):
                s = base / statistics.median(times[c])
                report("Dask, %d invoices over %d worker(s): %.2f s, %.0f/s, speed-up %.2fx%s" % (
                    dask_n, c, statistics.median(times[c]), dask_n / statistics.median(times[c]), s,
                    "  (goal >= 3.2x on four free cores) %s" % ("met" if s >= 3.2 else "NOT MET") if c == 4 else ""))
        except Refused as e:
            report("Dask: refused: %s" % e)
    plot({"per_doc": per_doc, "in_batch": in_batch, "workers": times, "dask_n": dask_n}, args.plots)
    report("plots: %s, %s" % (args.plots / "scale-throughput.png", args.plots / "scale-workers.png"))
    (bench.work / "scale-report.txt").write_text("\n".join(lines) + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
