"""The command in pipelines and batches: standard input and output, every
output format, -d in any format, the locales it refuses, what a failed call
says, the PDF's metadata and bytes, and the progress line of a batch."""

import json
import os
import pty
import re
import select
import shutil
import subprocess

import pytest

from conftest import EXAMPLES

INVOICE = EXAMPLES / "invoice.json"
# What each format's file starts with.
MAGIC = {
    "png": b"\x89PNG\r\n\x1a\n",
    "jpeg": b"\xff\xd8\xff",
    "bmp": b"BM",
    "tiff": b"II*\x00",
    "pdf": b"%PDF-",
}


def run(command, *args, stdin=None, env=None, **kw):
    full_env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    full_env.update(env or {})
    return subprocess.run([command, *map(str, args)], input=stdin, env=full_env, capture_output=True, timeout=120, **kw)


def test_a_form_piped_in_comes_out_as_a_pdf_on_the_pipe(command):
    # cat examples/invoice.json | paperlet render - -o - --format pdf | pdfinfo -
    cat = subprocess.Popen(["cat", str(INVOICE)], stdout=subprocess.PIPE)
    render = subprocess.Popen([command, "render", "-", "-o", "-", "--format", "pdf", "--locale", "en_US"],
                              stdin=cat.stdout, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    cat.stdout.close()
    info = subprocess.run(["pdfinfo", "-"], stdin=render.stdout, capture_output=True, text=True, timeout=60)
    render.stdout.close()
    assert render.wait(timeout=60) == 0, render.stderr.read()
    assert info.returncode == 0, info.stderr
    assert re.search(r"^Pages:\s+3$", info.stdout, re.M), info.stdout
    # Standard input's form has no file name to title the document with.
    assert re.search(r"^Title:\s*$", info.stdout, re.M), info.stdout


@pytest.mark.parametrize("fmt", sorted(MAGIC))
def test_every_format_goes_to_standard_output(command, fmt):
    r = run(command, "render", INVOICE, "-o", "-", "--format", fmt, "--locale", "en_US")
    assert r.returncode == 0, r.stderr
    assert r.stdout.startswith(MAGIC[fmt])
    assert r.stderr == b""


@pytest.mark.parametrize("fmt, ext", [("pdf", ".pdf"), ("jpeg", ".jpg"), ("tiff", ".tiff"), ("png", ".png")])
def test_a_batch_writes_each_form_in_the_format_in_one_process(command, tmp_path, fmt, ext):
    forms = [EXAMPLES / "invoice.json", EXAMPLES / "items.json", EXAMPLES / "quote.json"]
    forms = [f for f in forms if f.exists()]
    r = run(command, "render", *forms, "-d", tmp_path / "out", "--format", fmt, "--locale", "en_US")
    assert r.returncode == 0, r.stderr
    written = sorted(p.name for p in (tmp_path / "out").iterdir())
    assert written == sorted(f.stem + ext for f in forms)
    for name in written:
        assert (tmp_path / "out" / name).read_bytes().startswith(MAGIC[fmt]), name
    # Nothing on stderr: the progress line is for a terminal only.
    assert r.stderr == b""


def test_a_batch_goes_on_past_a_failing_form(command, tmp_path):
    (tmp_path / "broken.json").write_text("[[")
    r = run(command, "render", tmp_path / "broken.json", INVOICE, "-d", tmp_path / "out", "-f", "pdf",
            "--locale", "en_US")
    assert r.returncode == 2
    assert b"broken.json" in r.stderr
    assert [p.name for p in (tmp_path / "out").iterdir()] == ["invoice.pdf"]


@pytest.mark.parametrize(
    "args, message",
    [
        (["-o", "-"], "name the format with --format"),
        (["-o", "x.svgz"], "cannot tell the format"),
        (["-o", "x.png", "--format", "gif"], "--format takes png, jpeg, bmp, tiff, svg or pdf, not 'gif'"),
        (["-o", "x.png", "--pdfa"], "--pdfa is for a PDF"),
        (["-o", "x.png", "--title", "T"], "--title is for a PDF"),
        (["-o", "x.pdf", "--scale", "2"], "--scale is for an image"),
        (["-o", "x.pdf", "--pdfa=yes"], "--pdfa takes no value"),
        (["-o", "x.png", "--locale", "xx_YY"], "the system has no locale 'xx_YY'"),
        (["-o", "x.png", "--locale", "en_XX"], "the system has no locale 'en_XX'"),
        (["-o", "x.png", "--locale", "en US"], "--locale takes a locale's name"),
    ],
)
def test_refuses_what_it_cannot_do_before_writing(command, tmp_path, args, message):
    r = run(command, "render", INVOICE, *args, cwd=tmp_path)
    assert r.returncode == 2
    assert message in r.stderr.decode(), r.stderr
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("locale", ["C", "POSIX", "en_US", "de_DE", "de_DE.UTF-8", "sr_RS@latin", "fr"])
def test_takes_the_locales_it_has_conventions_for(command, tmp_path, locale):
    r = run(command, "dump", EXAMPLES / "items.json", "--locale", locale)
    assert r.returncode in (0, 1), r.stderr


def test_standard_input_is_not_read_from_a_terminal(command):
    leader, follower = pty.openpty()
    try:
        r = subprocess.run([command, "render", "-", "-o", "-", "-f", "png"], stdin=follower, capture_output=True,
                           timeout=30)
    finally:
        os.close(leader)
        os.close(follower)
    assert r.returncode == 2
    assert b"standard input is a terminal" in r.stderr


def test_a_failed_call_names_the_argument_and_its_value(command):
    # The invoice's amounts are written the English way, which German does not read.
    r = run(command, "render", "-", "-o", "-", "-f", "png", "--locale", "de_DE", stdin=INVOICE.read_bytes())
    assert r.returncode == 1
    assert "<stdin>: call 352 (TextBox): argument 2 '312.40': 0x80020005 Type mismatch" in r.stderr.decode()


def pdf_info(path):
    out = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, check=True).stdout
    return dict(line.split(":", 1) for line in out.splitlines() if ":" in line)


def xmp(path):
    return subprocess.run(["pdfinfo", "-meta", str(path)], capture_output=True, text=True, check=True).stdout


def test_the_same_form_gives_the_same_bytes(command, tmp_path):
    for name in ("one", "two"):
        (tmp_path / name).mkdir()
        for archival in ([], ["--pdfa"]):
            out = tmp_path / name / ("invoice%s.pdf" % len(archival))
            r = run(command, "render", INVOICE, "-o", out, "--locale", "en_US", *archival)
            assert r.returncode == 0, r.stderr
    for archival in ("0", "1"):
        one = (tmp_path / "one" / ("invoice%s.pdf" % archival)).read_bytes()
        assert one == (tmp_path / "two" / ("invoice%s.pdf" % archival)).read_bytes()
        assert b"/CreationDate" not in one and b"CreateDate" not in one
    # Another form, another document identifier.
    r = run(command, "render", EXAMPLES / "items.json", "-o", tmp_path / "items.pdf", "--pdfa", "--locale", "en_US")
    ids = [re.search(rb"/ID \[ <([0-9a-f]+)>", p.read_bytes()).group(1)
           for p in (tmp_path / "one" / "invoice1.pdf", tmp_path / "items.pdf")]
    assert ids[0] != ids[1]


@pytest.mark.parametrize("archival", [False, True])
def test_a_date_only_when_asked(command, tmp_path, archival):
    extra = ["--pdfa"] if archival else []
    dated = tmp_path / "dated.pdf"
    r = run(command, "render", INVOICE, "-o", dated, "--locale", "en_US", *extra,
            env={"SOURCE_DATE_EPOCH": "1700000000"})
    assert r.returncode == 0, r.stderr
    assert pdf_info(dated)["CreationDate"].strip() == "Tue Nov 14 22:13:20 2023 UTC"
    if archival:
        assert "xmp:CreateDate='2023-11-14T22:13:20Z'" in xmp(dated)
    now = tmp_path / "now.pdf"
    r = run(command, "render", INVOICE, "-o", now, "--locale", "en_US", "--timestamp", *extra)
    assert r.returncode == 0, r.stderr
    assert "CreationDate" in pdf_info(now)
    assert subprocess.run(["qpdf", "--check", str(now)], capture_output=True).returncode == 0


def test_an_archival_pdf_says_what_it_is_and_whose(command, tmp_path):
    out = tmp_path / "invoice.pdf"
    r = run(command, "render", INVOICE, "-o", out, "--pdfa", "--title", "Invoice 2291 <draft> & co",
            "--author", "Jörg Ärger", "--locale", "en_US")
    assert r.returncode == 0, r.stderr
    check = subprocess.run(["qpdf", "--check", str(out)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    info = pdf_info(out)
    assert info["Title"].strip() == "Invoice 2291 <draft> & co"
    assert info["Author"].strip() == "Jörg Ärger"
    assert info["Metadata Stream"].strip() == "yes"
    meta = xmp(out)
    assert "pdfaid:part='1'" in meta and "pdfaid:conformance='B'" in meta
    assert "<rdf:li xml:lang='x-default'>Invoice 2291 &lt;draft&gt; &amp; co</rdf:li>" in meta
    assert "<rdf:li>Jörg Ärger</rdf:li>" in meta
    assert "pdf:Producer='%s'" % info["Producer"].strip() in meta
    # The output intent PDF/A asks for, with its colour profile.
    assert b"/OutputIntents" in out.read_bytes()
    # Without --title the document is titled with the file's name.
    r = run(command, "render", INVOICE, "-o", tmp_path / "march.pdf", "--pdfa", "--locale", "en_US")
    assert pdf_info(tmp_path / "march.pdf")["Title"].strip() == "march"


def read_terminal(leader, proc):
    text = b""
    while True:
        ready, _, _ = select.select([leader], [], [], 60)
        if not ready:
            break
        try:
            chunk = os.read(leader, 4096)
        except OSError:  # the other end closed
            break
        if not chunk:
            break
        text += chunk
    proc.wait(timeout=60)
    return text.decode("utf-8", "replace")


@pytest.mark.parametrize("quiet", [False, True])
def test_a_batch_on_a_terminal_shows_its_progress(command, tmp_path, quiet):
    forms = tmp_path / "forms"
    forms.mkdir()
    names = []
    for i in range(12):
        names.append(forms / ("f%02d.json" % i))
        shutil.copy(EXAMPLES / "items.json", names[-1])
    (forms / "f05.json").write_text('[["Width", 100], ["Height", "tall"]]')
    leader, follower = pty.openpty()
    proc = subprocess.Popen([command, "render", *map(str, names), "-d", str(tmp_path / "out"), "-f", "png",
                             "--locale", "en_US"] + (["--quiet"] if quiet else []),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=follower)
    os.close(follower)
    try:
        shown = read_terminal(leader, proc)
    finally:
        os.close(leader)
    assert proc.returncode == 1
    assert "f05.json: call 2 (Height): argument 1 'tall': 0x80020005 Type mismatch" in shown
    if quiet:
        assert "paperlet:" not in shown and "\x1b" not in shown
        return
    # Each redraw takes the line back to its start; a message starts on a
    # line of its own; the last line stays, with the whole run's figures.
    assert "\r\x1b[K" in shown
    assert "\r\x1b[K" + str(forms / "f05.json") + ": call 2" in shown
    last = shown.rsplit("\r\x1b[K", 1)[1]
    assert re.fullmatch(r"paperlet: 12/12 forms, 1 failed, [0-9.]+/s, [0-9.]+ s\r?\n", last), repr(last)
    assert re.search(r"paperlet: \d+/12 forms, [01] failed, [0-9.]+/s, [0-9.]+ s left", shown), repr(shown)


def test_standard_input_joins_a_batch_as_stdin(command, tmp_path):
    r = run(command, "render", "-", EXAMPLES / "items.json", "-d", tmp_path, "-f", "pdf", "--locale", "en_US",
            stdin=INVOICE.read_bytes())
    assert r.returncode == 0, r.stderr
    assert sorted(p.name for p in tmp_path.iterdir()) == ["items.pdf", "stdin.pdf"]
    r = run(command, "dump", "-", "--locale", "en_US", stdin=INVOICE.read_bytes())
    assert r.returncode == 0 and json.loads(r.stdout)["widgets"]
