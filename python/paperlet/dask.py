"""Forms rendered over a Dask cluster, as tasks whose results are futures.

    from distributed import Client, LocalCluster, progress
    import paperlet.dask

    client = Client(LocalCluster(n_workers=4, threads_per_worker=1))
    futures = paperlet.dask.render(client, paths, "/shared/out", format="pdf")
    progress(futures)
    for result in client.gather(futures):
        ...

A control is single-threaded: each worker process renders on one thread of
its own, which makes its controls and runs their calls, whatever thread Dask
runs the task on. Run workers as processes with one thread each (`dask
worker --nthreads 1 --nworkers N`, or `LocalCluster(threads_per_worker=1)`);
more threads in one process would only wait for that one.

Every output is written whole under its name or not at all (a file renamed
into place), and the same form gives the same bytes, so a task that Dask
runs again after its worker died leaves each output exactly once.
"""

import concurrent.futures
import threading
from pathlib import Path
from typing import Iterable, List, Optional

from . import _batch

_lock = threading.Lock()
_ui = None  # the thread of this process that makes controls and calls them


def _ui_thread() -> concurrent.futures.ThreadPoolExecutor:
    global _ui
    with _lock:
        if _ui is None:
            _ui = concurrent.futures.ThreadPoolExecutor(max_workers=1, thread_name_prefix="paperlet")
        return _ui


def render_task(form, out_dir: str, format: str, locale: Optional[str], page_size: Optional[str],
                scale: float) -> _batch.RenderResult:
    """One form, on the process's own rendering thread; what a task runs."""

    def job():
        _batch.use_locale(locale)
        return _batch.render_one(form, out_dir, format, page_size, scale)

    return _ui_thread().submit(job).result()


def render(client, forms: Iterable[_batch.Form], out_dir, format: str = "pdf", locale: Optional[str] = None,
           page_size: Optional[str] = None, scale: float = 1.0, retries: int = 3) -> List:
    """Maps each form onto the cluster's workers as a task that renders it
    into `out_dir` (a folder every worker reaches, on shared storage past one
    machine) and returns the tasks' futures, in the order of the forms. Each
    future's result is the form's RenderResult: a form whose calls fail, or
    that cannot be read or written, is reported there; a task whose worker
    dies is run again, up to `retries` times past what Dask itself retries.

    Forms are paths (read by the worker, so on storage it reaches) or
    (name, calls) pairs."""
    if format not in _batch.FORMATS:
        raise ValueError("format must be one of %s, not %r" % (", ".join(sorted(_batch.FORMATS)), format))
    forms = list(forms)
    out = Path(out_dir)
    seen = {}
    for form in forms:
        name = str(form[0]) if isinstance(form, tuple) else str(form)
        target = _batch._stem(name) + _batch.FORMATS[format]
        if target in seen:
            raise ValueError("%s and %s would both be saved as %s" % (seen[target], name, out / target))
        seen[target] = name
    out.mkdir(parents=True, exist_ok=True)
    return client.map(
        render_task,
        forms,
        out_dir=str(out),
        format=format,
        locale=locale,
        page_size=page_size,
        scale=float(scale),
        retries=retries,
        pure=False,
    )
