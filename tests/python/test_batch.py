"""Many forms in one process (render_many) and over a Dask cluster
(paperlet.dask): one output each, failures reported per form, every output
whole and exactly once even when a worker dies."""

import json
import os
import re
import signal
import subprocess
import sys
import textwrap
import time

import pytest

import paperlet
from conftest import EXAMPLES


def small_form(number):
    """A form that renders in a few milliseconds."""
    return [["Width", 120], ["Height", 60], ["Start"], ["AddTextBox"], ["TextBox", 1, "No. %d" % number], ["Finish"]]


def test_render_many_yields_each_result_and_goes_on_past_a_bad_form(tmp_path):
    (tmp_path / "broken.json").write_text("[[")
    (tmp_path / "failing.json").write_text('[["Width", 120], ["Height", "tall"], ["Height", 60]]')
    forms = [tmp_path / "broken.json", tmp_path / "failing.json", ("first", small_form(1)),
             ("nested/first.json", small_form(2))]
    results = paperlet.render_many(forms, tmp_path / "out", format="pdf")
    assert iter(results) is results  # a generator: each result as it is done
    got = {r.form: r for r in results}
    assert got[str(tmp_path / "broken.json")].status == 2
    assert got[str(tmp_path / "broken.json")].path is None
    failing = got[str(tmp_path / "failing.json")]
    assert failing.status == 1 and failing.path == tmp_path / "out" / "failing.pdf"
    assert [(f.number, f.member) for f in failing.failures] == [(2, "Height")]
    assert got["first"].ok and got["first"].path.read_bytes().startswith(b"%PDF-")
    # Two forms of one name: the second is not written over the first.
    assert got["nested/first.json"].status == 2 and "first.pdf" in got["nested/first.json"].error
    # Nothing but the outputs: no part files or their folders left.
    assert sorted(p.name for p in (tmp_path / "out").iterdir()) == ["failing.pdf", "first.pdf"]


@pytest.mark.parametrize(
    "format, name, magic",
    [("png", "a.png", b"\x89PNG"), ("jpeg", "a.jpg", b"\xff\xd8\xff"), ("bmp", "a.bmp", b"BM"),
     ("tiff", "a.tiff", (b"II*\0", b"MM\0*")), ("svg", "a.svg", (b"<?xml", b"<svg")), ("pdf", "a.pdf", b"%PDF-")],
)
def test_render_many_writes_every_format_the_command_writes(tmp_path, format, name, magic):
    results = list(paperlet.render_many([("a", small_form(1))], tmp_path, format=format, scale=2))
    assert results[0].ok, results[0].error
    assert results[0].path == tmp_path / name
    assert results[0].path.read_bytes().startswith(magic)
    assert sorted(p.name for p in tmp_path.iterdir()) == [name]


def test_render_many_sizes_images_by_the_scale_and_refuses_other_formats(tmp_path):
    results = list(paperlet.render_many([("a", small_form(1))], tmp_path, format="bmp", scale=2))
    head = results[0].path.read_bytes()
    assert (int.from_bytes(head[18:22], "little"), abs(int.from_bytes(head[22:26], "little", signed=True))) == (240, 120)
    with pytest.raises(ValueError, match="format must be one of bmp, jpeg, pdf, png, svg, tiff"):
        list(paperlet.render_many([("a", small_form(1))], tmp_path, format="gif"))


def test_render_many_gives_each_pdf_its_name_and_the_options(tmp_path):
    forms = [("march", small_form(1)), ("april", small_form(2))]
    results = list(paperlet.render_many(forms, tmp_path, author="Accounts", pdfa=True, timestamp=1700000000))
    assert [r.ok for r in results] == [True, True]
    for r in results:
        data = r.path.read_bytes()
        assert b"pdfaid:part" in data and b"/CreationDate (D:20231114221320Z)" in data
        assert ("<rdf:li xml:lang='x-default'>%s</rdf:li>" % r.path.stem).encode() in data


def test_render_many_works_under_a_progress_bar(tmp_path):
    tqdm = pytest.importorskip("tqdm").tqdm
    import io

    bar_out = io.StringIO()
    forms = [("f%d" % i, small_form(i)) for i in range(20)]
    done = [r.ok for r in tqdm(paperlet.render_many(forms, tmp_path), total=len(forms), file=bar_out)]
    assert done == [True] * 20
    assert "20/20" in bar_out.getvalue()


def test_a_locale_is_chosen_before_the_first_control(tmp_path):
    # A fresh process: the locale reads the invoice's English amounts, and
    # another one later in the same process is refused.
    script = textwrap.dedent(
        """
        import sys, paperlet
        [r] = paperlet.render_many([sys.argv[1]], sys.argv[2], locale="en_US")
        print(r.status, len(r.failures))
        try:
            paperlet.use_locale("de_DE")
        except ValueError as e:
            print("refused")
        """
    )
    env = {k: v for k, v in os.environ.items() if k not in ("LC_ALL", "LANG")}
    run = subprocess.run([sys.executable, "-c", script, str(EXAMPLES / "invoice.json"), str(tmp_path)],
                         env=dict(env, LANG="de_DE.UTF-8"), capture_output=True, text=True, timeout=120)
    assert run.stdout.split() == ["0", "0", "refused"], run.stderr


def test_a_failure_crosses_to_another_process_as_it_was():
    import pickle

    with paperlet.Paperlet() as form:
        failure = form.play([["Width", "wide"]])[0]
    again = pickle.loads(pickle.dumps(failure))
    assert again.error.status == paperlet.Status.TYPE_MISMATCH
    assert str(again.error) == str(failure.error)


distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def cluster():
    import logging

    logging.getLogger("distributed").setLevel(logging.CRITICAL)
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=logging.CRITICAL) as c, distributed.Client(c) as client:
        yield client


def test_dask_renders_each_form_on_the_workers(cluster, tmp_path):
    import paperlet.dask

    (tmp_path / "broken.json").write_text("[[")
    forms = [("f%d" % i, small_form(i)) for i in range(8)] + [str(tmp_path / "broken.json")]
    futures = paperlet.dask.render(cluster, forms, tmp_path / "out", format="pdf")
    distributed.progress(futures, notebook=False)  # Dask's own progress bar takes them
    results = cluster.gather(futures)
    assert [r.form for r in results] == ["f%d" % i for i in range(8)] + [str(tmp_path / "broken.json")]
    assert [r.status for r in results] == [0] * 8 + [2]
    # The work went to more than one process, each on a thread of its own.
    pids = cluster.run(os.getpid)
    assert len(pids) == 4
    with pytest.raises(ValueError, match="would both be saved"):
        paperlet.dask.render(cluster, [("a", []), ("x/a", [])], tmp_path)


def test_a_worker_that_dies_loses_nothing_and_renders_nothing_twice(cluster, tmp_path):
    import paperlet.dask

    out = tmp_path / "out"
    forms = [("form%03d" % i, small_form(i)) for i in range(500)]
    futures = paperlet.dask.render(cluster, forms, out, format="pdf")
    # Once a tenth is done, one worker process is killed as it works.
    seen = distributed.as_completed(futures)
    for done, _ in enumerate(seen, 1):
        if done == 50:
            break
    victim = next(iter(cluster.run(os.getpid).values()))
    os.kill(victim, signal.SIGKILL)
    # Killed mid-run: most of the forms were still to come.
    assert sum(f.done() for f in futures) < 400
    results = cluster.gather(futures)
    assert victim not in cluster.run(os.getpid).values()
    assert len(results) == 500
    assert sorted(r.form for r in results) == sorted(name for name, _ in forms)
    assert all(r.ok for r in results)
    names = sorted(p.name for p in out.iterdir() if not p.name.startswith(".paperlet-part-"))
    assert names == sorted(name + ".pdf" for name, _ in forms)
    for r in results:
        data = r.path.read_bytes()
        assert data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF"), r.path
    # The killed worker's half-written part, if it left one, is under a
    # folder of its own and never under an output's name: the part itself,
    # or the library's temporary file beside it.
    for leftover in out.glob(".paperlet-part-*"):
        assert all(re.fullmatch(r"\.?form\d{3}\.pdf(\.\w{6})?", p.name) for p in leftover.iterdir())
