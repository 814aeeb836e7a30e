"""Rendering into RGBA pixels, the caller's buffer or the library's, and as a PNG."""

import ctypes
import datetime
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

import pytest

import paperlet
from paperlet import PaperletError, Status

from conftest import EXAMPLES, load_form


def decode_png(data):
    """The pixels of an 8-bit RGB or RGBA PNG, as RGBA bytes: enough for what Qt writes."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, idat, header = 8, b"", None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        prev = line
    pixels = b"".join(rows)
    if channels == 3:
        pixels = b"".join(pixels[i : i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels


def plain(form, width, height, colour):
    form.Width = width
    form.Height = height
    form.BackColor = colour


@pytest.mark.parametrize(
    "colour, rgba",
    [(0x000000FF, (255, 0, 0, 255)), (0x0000FF00, (0, 255, 0, 255)), (0x00FF0000, (0, 0, 255, 255)), (0x00123456, (0x56, 0x34, 0x12, 255))],
)
def test_the_pixels_are_red_green_blue_alpha(form, colour, rgba):
    plain(form, 40, 20, colour)
    image = form.render_image()
    assert (image.width, image.height, len(image.pixels)) == (40, 20, 40 * 20 * 4)
    assert image.pixel(5, 5) == rgba
    assert image.pixel(39, 19) == rgba


@pytest.mark.parametrize("scale, size", [(1, (200, 100)), (2, (400, 200)), (0.5, (100, 50)), (1.33, (266, 133)), (16, (3200, 1600))])
def test_the_image_has_the_size_of_the_scale(form, scale, size):
    plain(form, 200, 100, 0x00FFFFFF)
    image = form.render_image(scale)
    assert (image.width, image.height) == size
    assert len(image.pixels) == size[0] * size[1] * 4


@pytest.mark.parametrize("scale", [0, -1, math.nan, math.inf, 16.01, 1000])
def test_a_scale_out_of_range_is_refused_by_every_renderer(form, lib, tmp_path, scale):
    plain(form, 20, 10, 0)
    with pytest.raises(PaperletError) as raised:
        form.render_image(scale)
    assert raised.value.status == Status.INVALID_ARG
    with pytest.raises(PaperletError) as raised:
        form.render_png(tmp_path / "x.png", scale)
    assert raised.value.status == Status.INVALID_ARG
    width = ctypes.c_int32(-1)
    assert lib.paperlet_render_rgba(form._handle, scale, None, 0, ctypes.byref(width), None) == Status.INVALID_ARG
    assert width.value == 0


def test_a_form_without_area_is_refused(form):
    form.Width = 0
    with pytest.raises(PaperletError) as raised:
        form.render_image()
    assert raised.value.status == Status.INVALID_ARG
    assert "no area" in str(raised.value)


def test_the_png_and_the_pixels_are_the_same_picture(form, tmp_path):
    assert form.play(load_form("invoice.json")) == []
    for scale in (1, 1.5):
        image = form.render_image(scale)
        form.render_png(tmp_path / "invoice.png", scale)
        assert decode_png((tmp_path / "invoice.png").read_bytes()) == (image.width, image.height, image.pixels)


def test_the_callers_buffer(form, lib):
    plain(form, 30, 20, 0x000000FF)
    expected = form.render_image().pixels
    size = 30 * 20 * 4
    h = form._handle

    def render(buffer, length):
        w, hgt = ctypes.c_int32(-1), ctypes.c_int32(-1)
        status = lib.paperlet_render_rgba(h, 1.0, buffer, length, ctypes.byref(w), ctypes.byref(hgt))
        return status, (w.value, hgt.value)

    # A size query, with no buffer.
    assert render(None, 0) == (0, (30, 20))
    # A buffer that is too small gets nothing, and learns the size.
    short = (ctypes.c_uint8 * (size - 1))()
    assert render(short, size - 1) == (Status.INVALID_ARG, (30, 20))
    assert bytes(short) == bytes(size - 1)
    assert "needs %d" % size in lib.paperlet_last_error().decode()
    # A NULL buffer with a size is a mistake, not a query.
    assert render(None, size)[0] == Status.POINTER
    # One that fits, or more than fits, gets the pixels and nothing past them.
    for length in (size, size + 8):
        buffer = (ctypes.c_uint8 * length)(*([0xAB] * length))
        assert render(buffer, length) == (0, (30, 20))
        assert bytes(buffer)[:size] == expected
        assert bytes(buffer)[size:] == b"\xab" * (length - size)
    # The sizes may be left out.
    buffer = (ctypes.c_uint8 * size)()
    assert lib.paperlet_render_rgba(h, 1.0, buffer, size, None, None) == 0


def test_the_librarys_buffer_refuses_bad_pointers(form, lib):
    plain(form, 30, 20, 0)
    pixels = ctypes.POINTER(ctypes.c_uint8)()
    assert lib.paperlet_render_rgba_alloc(form._handle, 1.0, None, None, None) == Status.POINTER
    assert lib.paperlet_render_rgba_alloc(None, 1.0, ctypes.byref(pixels), None, None) == Status.POINTER
    assert lib.paperlet_render_rgba_alloc(ctypes.c_void_p(0x1000), 1.0, ctypes.byref(pixels), None, None) == Status.INVALID_ARG
    assert not pixels
    assert lib.paperlet_render_rgba_alloc(form._handle, 1.0, ctypes.byref(pixels), None, None) == 0
    assert pixels
    lib.paperlet_free_image(pixels)
    lib.paperlet_free_image(None)


@pytest.mark.parametrize(
    "page_size, points",
    [("A4", (595, 842)), ("letter", (612, 792)), ("A5", (420, 595))],
)
def test_the_invoice_prints_to_a_pdf_of_its_paper(form, tmp_path, page_size, points):
    assert form.play(load_form("invoice.json")) == []
    path = tmp_path / "invoice.pdf"
    form.print_pdf(path, page_size)
    data = path.read_bytes()
    assert data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF")
    if shutil.which("pdfinfo"):
        info = subprocess.run(["pdfinfo", str(path)], capture_output=True, text=True, check=True).stdout
        size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        assert size and (round(float(size.group(1))), round(float(size.group(2)))) == points
        assert int(re.search(r"Pages:\s+(\d+)", info).group(1)) >= 1


def pdf_info(path):
    text = subprocess.run(["pdfinfo", "-isodates", str(path)], capture_output=True, text=True, check=True).stdout
    return {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in text.splitlines() if ":" in line)}


@pytest.mark.skipif(not shutil.which("pdfinfo"), reason="pdfinfo (Debian's poppler-utils) is not installed")
@pytest.mark.parametrize(
    "options, title, author, dated, archival",
    [
        ({}, "march", None, None, False),
        ({"title": "Invoice 2291 <draft> & co", "author": "Jörg Ärger"}, "Invoice 2291 <draft> & co", "Jörg Ärger", None,
         False),
        ({"title": ""}, None, None, None, False),
        ({"pdfa": True, "author": "Accounts"}, "march", "Accounts", None, True),
        ({"timestamp": 1700000000}, "march", None, "2023-11-14T22:13:20Z", False),
        ({"timestamp": datetime.datetime(2024, 2, 29, 12, 0, 30, tzinfo=datetime.timezone.utc), "pdfa": True},
         "march", None, "2024-02-29T12:00:30Z", True),
    ],
)
def test_a_pdf_carries_the_title_author_date_and_level_asked_for(form, tmp_path, options, title, author, dated,
                                                                  archival):
    assert form.play(load_form("invoice.json")) == []
    path = tmp_path / "march.pdf"
    form.print_pdf(path, "A4", **options)
    info = pdf_info(path)
    assert (info.get("Title") or None) == title
    assert (info.get("Author") or None) == author
    assert info.get("CreationDate") == dated
    data = path.read_bytes()
    assert (b"pdfaid:part='1'" in data) == archival
    if shutil.which("qpdf"):
        assert subprocess.run(["qpdf", "--check", str(path)], capture_output=True).returncode == 0


def test_a_pdf_dated_now_and_one_without_a_date_are_told_apart(form, tmp_path):
    assert form.play(load_form("invoice.json")) == []
    for folder in ("a", "b"):
        (tmp_path / folder).mkdir()
        form.print_pdf(tmp_path / folder / "x.pdf", "A4")
    assert (tmp_path / "a" / "x.pdf").read_bytes() == (tmp_path / "b" / "x.pdf").read_bytes()
    before = time.time()
    form.print_pdf(tmp_path / "now.pdf", "A4", timestamp=True)
    stamp = re.search(rb"/CreationDate \(D:(\d{14})Z\)", (tmp_path / "now.pdf").read_bytes())
    assert stamp, "no date"
    when = datetime.datetime.strptime(stamp.group(1).decode(), "%Y%m%d%H%M%S").replace(tzinfo=datetime.timezone.utc)
    assert before - 1 <= when.timestamp() <= time.time() + 1


@pytest.mark.parametrize(
    "options, error",
    [
        ({"timestamp": -1}, PaperletError),
        ({"timestamp": 10**13}, PaperletError),
        ({"timestamp": 2**70}, PaperletError),
        ({"timestamp": datetime.datetime(2024, 1, 1)}, ValueError),
        ({"timestamp": "today"}, TypeError),
        ({"title": "a\0b"}, ValueError),
        ({"author": 7}, TypeError),
    ],
)
def test_print_pdf_refuses_options_it_cannot_write(form, tmp_path, options, error):
    assert form.play(load_form("invoice.json")) == []
    with pytest.raises(error):
        form.print_pdf(tmp_path / "x.pdf", **options)
    assert not (tmp_path / "x.pdf").exists()


def test_the_pdf_options_struct_grows_without_breaking_older_hosts(form, lib, tmp_path):
    from paperlet import _native

    assert form.play(load_form("invoice.json")) == []
    path = str(tmp_path / "x.pdf").encode()
    handle = form._handle
    # NULL options are paperlet_print_pdf's defaults.
    (tmp_path / "old").mkdir()
    assert lib.paperlet_print_pdf_ex(handle, path, None) == 0
    assert lib.paperlet_print_pdf(handle, str(tmp_path / "old" / "x.pdf").encode(), None) == 0
    assert (tmp_path / "x.pdf").read_bytes() == (tmp_path / "old" / "x.pdf").read_bytes()
    options = _native.PdfOptions(struct_size=ctypes.sizeof(_native.PdfOptions), page_size=b"Letter")
    # A larger struct, from a newer header, is read as far as this version knows it.
    class Newer(ctypes.Structure):
        _fields_ = [("known", _native.PdfOptions), ("later", ctypes.c_int64)]

    newer = Newer(options, 99)
    newer.known.struct_size = ctypes.sizeof(Newer)
    assert lib.paperlet_print_pdf_ex(handle, path, ctypes.cast(ctypes.byref(newer), ctypes.POINTER(_native.PdfOptions))) == 0
    assert b"/MediaBox [0 0 612" in (tmp_path / "x.pdf").read_bytes()
    for field, value, words in [("struct_size", 8, "struct_size is 8"), ("date", 7, "date is 7"),
                                ("page_size", b"B5", "no page size 'B5'")]:
        bad = _native.PdfOptions.from_buffer_copy(options)
        setattr(bad, field, value)
        assert lib.paperlet_print_pdf_ex(handle, path, ctypes.byref(bad)) == Status.INVALID_ARG
        assert words in lib.paperlet_last_error().decode()
    assert lib.paperlet_print_pdf_ex(handle, None, ctypes.byref(options)) == Status.POINTER
    assert lib.paperlet_print_pdf_ex(None, path, ctypes.byref(options)) == Status.POINTER


@pytest.mark.parametrize("format, magic", [("png", b"\x89PNG"), ("JPEG", b"\xff\xd8"), ("bmp", b"BM"), ("tiff", b"II*\0")])
def test_save_image_writes_each_format(form, tmp_path, format, magic):
    assert form.play(load_form("invoice.json")) == []
    form.save_image(tmp_path / "x", format, 0.5)
    assert (tmp_path / "x").read_bytes().startswith(magic)


def test_save_image_refuses_a_format_it_does_not_know(form, lib, tmp_path):
    assert form.play(load_form("invoice.json")) == []
    with pytest.raises(PaperletError) as e:
        form.save_image(tmp_path / "x.gif", "gif")
    assert e.value.status == Status.INVALID_ARG and "no image format 'gif'" in str(e.value)
    assert lib.paperlet_render_image(form._handle, b"x.png", None, 1.0) == Status.POINTER
    assert not (tmp_path / "x.gif").exists()


def test_printing_refuses_a_paper_it_does_not_know(form, tmp_path):
    assert form.play(load_form("invoice.json")) == []
    with pytest.raises(PaperletError) as e:
        form.print_pdf(tmp_path / "x.pdf", "Tabloid")
    assert e.value.status == Status.INVALID_ARG
    assert not (tmp_path / "x.pdf").exists()


def test_a_pdf_that_cannot_be_written_is_told_by_its_status_alone(tmp_path):
    # In a process of its own, to read what the library writes on stderr.
    script = """
import paperlet
with paperlet.Paperlet() as form:
    form.Width = 64
    form.Height = 32
    try:
        form.print_pdf(%r)
    except paperlet.PaperletError as e:
        print(hex(e.status), e.message)
""" % str(tmp_path / "missing" / "form.pdf")
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert run.stdout.startswith("0x80070057 cannot write"), run.stdout + run.stderr
    assert "QPainter" not in run.stderr, run.stderr


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full here")
def test_a_file_that_cannot_be_written_whole_raises_and_the_old_one_stays(form, tmp_path):
    assert form.play(load_form("invoice.json")) == []
    full = tmp_path / "full"
    full.symlink_to("/dev/full")
    for write in (lambda p: form.render_png(p), lambda p: form.print_pdf(p, "A4")):
        with pytest.raises(PaperletError) as raised:
            write(full)
        assert raised.value.status == Status.INVALID_ARG
        assert "No space left on device" in str(raised.value)
        # A folder in the file's place cannot be replaced: the error comes
        # after everything was written, and no temporary file is left.
        kept = tmp_path / "kept"
        kept.mkdir()
        with pytest.raises(PaperletError):
            write(kept)
        assert kept.is_dir()
        kept.rmdir()
    assert sorted(p.name for p in tmp_path.iterdir()) == ["full"]


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full here")
def test_a_dump_into_a_full_output_exits_2_and_says_so(command):
    invoice = str(EXAMPLES / "invoice.json")
    with open("/dev/full", "wb") as full:
        run = subprocess.run([command, "dump", invoice], stdout=full, stderr=subprocess.PIPE, timeout=60)
    assert run.returncode == 2
    assert b"cannot write the dump" in run.stderr
