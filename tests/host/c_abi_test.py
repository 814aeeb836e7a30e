#!/usr/bin/env python3
"""Drives libpaperlet through its C interface with ctypes, as a foreign host would.

    python3 tests/host/c_abi_test.py path/to/libpaperlet.so
"""

import ctypes
import json
import os
import re
import sys
import tempfile
import threading
import traceback

OK = 0x00000000
OVERFLOW = 0x8002000A
TYPE_MISMATCH = 0x80020005
UNKNOWN_NAME = 0x80020006
MEMBER_NOT_FOUND = 0x80020003
BAD_PARAM_COUNT = 0x8002000E
PARAM_NOT_OPTIONAL = 0x8002000F
BAD_VAR_TYPE = 0x80020008
INVALID_POINTER = 0x80004003
INVALID_ARG = 0x80070057
WRONG_THREAD = 0x8001010E

VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BSTR, VT_BOOL, VT_UTF8 = 0, 2, 3, 5, 8, 11, 30


class Value(ctypes.Union):
    _fields_ = [
        ("i2", ctypes.c_int16),
        ("i4", ctypes.c_int32),
        ("r8", ctypes.c_double),
        ("boolean", ctypes.c_int16),
        ("utf16", ctypes.c_void_p),
        ("utf8", ctypes.c_char_p),
    ]


class Variant(ctypes.Structure):
    _fields_ = [
        ("vt", ctypes.c_uint16),
        ("reserved", ctypes.c_uint16),
        ("length", ctypes.c_int32),
        ("value", Value),
    ]


def load(path):
    lib = ctypes.CDLL(path)
    handle = ctypes.c_void_p
    status = ctypes.c_uint32
    args = ctypes.POINTER(Variant)
    protos = {
        "paperlet_create": (status, [ctypes.c_void_p, ctypes.POINTER(handle)]),
        "paperlet_destroy": (status, [handle]),
        "paperlet_invoke": (status, [handle, ctypes.c_char_p, args, ctypes.c_size_t]),
        "paperlet_invoke_dispid": (status, [handle, ctypes.c_uint32, args, ctypes.c_size_t]),
        "paperlet_invoke_slot": (status, [handle, ctypes.c_int32, args, ctypes.c_size_t]),
        "paperlet_last_error": (ctypes.c_char_p, []),
        "paperlet_status_message": (ctypes.c_char_p, [status]),
        "paperlet_render_png": (status, [handle, ctypes.c_char_p, ctypes.c_double]),
        "paperlet_print_pdf": (status, [handle, ctypes.c_char_p, ctypes.c_char_p]),
        "paperlet_dump_json": (status, [handle, ctypes.POINTER(ctypes.c_void_p)]),
        "paperlet_free_string": (None, [ctypes.c_void_p]),
        "paperlet_qwidget": (status, [handle, ctypes.POINTER(ctypes.c_void_p)]),
        "paperlet_set_visible": (status, [handle, ctypes.c_int]),
        "paperlet_set_right_to_left": (status, [handle, ctypes.c_int]),
        "paperlet_process_events": (status, []),
        "paperlet_member_count": (ctypes.c_int32, []),
        "paperlet_member_name": (ctypes.c_char_p, [ctypes.c_int32]),
        "paperlet_member_dispid": (ctypes.c_uint32, [ctypes.c_int32]),
    }
    for name, (res, argtypes) in protos.items():
        fn = getattr(lib, name)
        fn.restype = res
        fn.argtypes = argtypes
    return lib


# -- Variants -------------------------------------------------------------------

_keep = []  # the texts must outlive the calls they are passed to


def i4(v):
    a = Variant(vt=VT_I4)
    a.value.i4 = v
    return a


def i2(v):
    a = Variant(vt=VT_I2)
    a.value.i2 = v
    return a


def r8(v):
    a = Variant(vt=VT_R8)
    a.value.r8 = v
    return a


def boolean(v):
    a = Variant(vt=VT_BOOL)
    a.value.boolean = -1 if v else 0
    return a


def empty():
    return Variant(vt=VT_EMPTY)


def utf8(text, length=None):
    data = text.encode("utf-8")
    buf = ctypes.create_string_buffer(data)
    _keep.append(buf)
    a = Variant(vt=VT_UTF8, length=len(data) if length is None else length)
    a.value.utf8 = ctypes.cast(buf, ctypes.c_char_p)
    return a


def bstr(text):
    data = text.encode("utf-16-le")
    buf = ctypes.create_string_buffer(data + b"\0\0")
    _keep.append(buf)
    a = Variant(vt=VT_BSTR, length=len(data) // 2)
    a.value.utf16 = ctypes.cast(buf, ctypes.c_void_p)
    return a


def array(*variants):
    arr = (Variant * max(1, len(variants)))(*variants)
    return arr, len(variants)


# -- The test run ---------------------------------------------------------------

class Host:
    def __init__(self, lib):
        self.lib = lib

    def create(self):
        h = ctypes.c_void_p()
        st = self.lib.paperlet_create(None, ctypes.byref(h))
        check(st == OK, "create: 0x%08X %s" % (st, self.last_error()))
        check(bool(h.value), "create gave no handle")
        return h

    def call(self, h, name, *variants):
        arr, n = array(*variants)
        return self.lib.paperlet_invoke(h, name.encode(), arr, n)

    def dump(self, h):
        out = ctypes.c_void_p()
        st = self.lib.paperlet_dump_json(h, ctypes.byref(out))
        check(st == OK, "dump: 0x%08X %s" % (st, self.last_error()))
        text = ctypes.string_at(out.value).decode("utf-8")
        self.lib.paperlet_free_string(out)
        return json.loads(text)

    def last_error(self):
        return self.lib.paperlet_last_error().decode("utf-8")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def expect_status(actual, expected, what):
    check(actual == expected, "%s: 0x%08X, expected 0x%08X" % (what, actual, expected))


def widget(dump, name):
    for w in dump["widgets"]:
        if w["name"] == name:
            return w
    raise Failure("no widget %s in the dump" % name)


def test_member_table(host, lib):
    check(lib.paperlet_member_count() == 121, "member count %d" % lib.paperlet_member_count())
    check(lib.paperlet_member_name(1) == b"AddCombo", "slot 1 is %r" % lib.paperlet_member_name(1))
    check(lib.paperlet_member_dispid(1) == 0x60030064, "slot 1 dispatch id")
    check(lib.paperlet_member_name(121) == b"tShowGrid", "slot 121 is %r" % lib.paperlet_member_name(121))
    for bad in (0, -1, 122, 2**31 - 1):
        check(lib.paperlet_member_name(bad) is None, "slot %d has a name" % bad)
        check(lib.paperlet_member_dispid(bad) == 0, "slot %d has a dispatch id" % bad)


def test_create_and_invoke_by_name(host, lib):
    h = host.create()
    expect_status(host.call(h, "Width", i4(640)), OK, "Width")
    expect_status(host.call(h, "HEIGHT", i2(400)), OK, "HEIGHT (names ignore case)")
    expect_status(host.call(h, "Start"), OK, "Start")
    check(host.last_error() == "", "last error after success: %r" % host.last_error())
    d = host.dump(h)
    check(d["surface"]["width"] == 640 and d["surface"]["height"] == 400, "surface %r" % d["surface"])
    expect_status(lib.paperlet_destroy(h), OK, "destroy")


def test_invoke_by_dispid_and_slot(host, lib):
    h = host.create()
    slots = {lib.paperlet_member_name(s).decode(): s for s in range(1, 122)}
    arr, n = array(i4(500))
    expect_status(lib.paperlet_invoke_dispid(h, lib.paperlet_member_dispid(slots["Width"]), arr, n), OK, "Width by id")
    arr, n = array(i4(300))
    expect_status(lib.paperlet_invoke_slot(h, slots["Height"], arr, n), OK, "Height by slot")
    d = host.dump(h)
    check(d["surface"]["width"] == 500 and d["surface"]["height"] == 300, "surface %r" % d["surface"])
    expect_status(lib.paperlet_invoke_dispid(h, 0x12345678, arr, n), MEMBER_NOT_FOUND, "unknown dispatch id")
    for bad in (0, 122, -5):
        expect_status(lib.paperlet_invoke_slot(h, bad, arr, n), INVALID_ARG, "slot %d" % bad)
        check(("slot %d" % bad) in host.last_error(), "message %r" % host.last_error())
    lib.paperlet_destroy(h)


def test_coercion(host, lib):
    h = host.create()
    expect_status(host.call(h, "Width", utf8("320")), OK, "Width from a numeric UTF-8 text")
    expect_status(host.call(h, "Height", bstr("240")), OK, "Height from a numeric UTF-16 text")
    expect_status(host.call(h, "Height", r8(199.5)), OK, "Height from a double")
    d = host.dump(h)
    check(d["surface"]["width"] == 320, "width %r" % d["surface"]["width"])
    check(d["surface"]["height"] == 200, "199.5 rounds half to even: %r" % d["surface"]["height"])
    expect_status(host.call(h, "Width", bstr("wide")), TYPE_MISMATCH, "Width from a word")
    err = host.last_error()
    check("Width" in err and "0x80020005" in err and "Type mismatch" in err, "message %r" % err)
    expect_status(host.call(h, "Width", r8(3e9)), OVERFLOW, "Width beyond 32 bits")
    expect_status(host.call(h, "tbFontSize", i4(40000)), OVERFLOW, "a font size beyond 16 bits")
    expect_status(host.call(h, "Width", empty()), PARAM_NOT_OPTIONAL, "Width omitted")
    expect_status(host.call(h, "Width"), BAD_PARAM_COUNT, "Width without its value")
    expect_status(host.call(h, "Width", i4(1), i4(2)), BAD_PARAM_COUNT, "Width with two values")
    too_many = [i4(0)] * 17
    expect_status(host.call(h, "AddTrans", *too_many), BAD_PARAM_COUNT, "seventeen arguments")
    d = host.dump(h)
    check(d["surface"]["width"] == 320, "a refused call changed the width: %r" % d["surface"]["width"])
    lib.paperlet_destroy(h)


def test_null_pointers(host, lib):
    h = host.create()
    expect_status(lib.paperlet_create(None, None), INVALID_POINTER, "create without a place for the handle")
    arr, n = array(i4(1))
    expect_status(lib.paperlet_invoke(None, b"Width", arr, n), INVALID_POINTER, "invoke on NULL")
    expect_status(lib.paperlet_invoke(h, None, arr, n), INVALID_POINTER, "invoke without a name")
    check("NULL" in host.last_error(), "message %r" % host.last_error())
    expect_status(lib.paperlet_invoke(h, b"Width", None, 1), INVALID_POINTER, "arguments NULL")
    expect_status(lib.paperlet_invoke(h, b"Start", None, 0), OK, "no arguments may be NULL")
    expect_status(lib.paperlet_invoke_dispid(None, 0x68030047, arr, n), INVALID_POINTER, "dispid on NULL")
    expect_status(lib.paperlet_invoke_slot(None, 39, arr, n), INVALID_POINTER, "slot on NULL")

    null_text = Variant(vt=VT_UTF8, length=3)
    expect_status(host.call(h, "Width", null_text), INVALID_POINTER, "a NULL text with a length")
    null_text = Variant(vt=VT_BSTR, length=-1)
    expect_status(host.call(h, "Width", null_text), INVALID_POINTER, "a NULL zero-terminated text")
    # A NULL text of length 0 is the empty text, which is no number.
    expect_status(host.call(h, "Width", Variant(vt=VT_UTF8, length=0)), TYPE_MISMATCH, "the empty text")

    expect_status(lib.paperlet_dump_json(h, None), INVALID_POINTER, "dump without a place for the text")
    expect_status(lib.paperlet_dump_json(None, ctypes.byref(ctypes.c_void_p())), INVALID_POINTER, "dump of NULL")
    expect_status(lib.paperlet_render_png(h, None, 1.0), INVALID_POINTER, "render without a path")
    expect_status(lib.paperlet_render_png(None, b"x.png", 1.0), INVALID_POINTER, "render of NULL")
    expect_status(lib.paperlet_qwidget(h, None), INVALID_POINTER, "qwidget without a place")
    expect_status(lib.paperlet_destroy(None), INVALID_POINTER, "destroy NULL")
    lib.paperlet_free_string(None)
    lib.paperlet_destroy(h)


def test_unknown_names(host, lib):
    h = host.create()
    for name in ("NoSuchMember", "", "Width ", "W\u00eedth", "x" * 5000):
        expect_status(host.call(h, name, i4(1)), UNKNOWN_NAME, "name %r" % name[:20])
    check("no member" in host.last_error(), "message %r" % host.last_error())
    lib.paperlet_destroy(h)


def test_bad_variant_types(host, lib):
    h = host.create()
    for vt in (1, 4, 7, 9, 12, 13, 17, 20, 0x2003, 0x4003, 0x4008, 0xFFFF):
        expect_status(host.call(h, "Width", Variant(vt=vt)), BAD_VAR_TYPE, "variant type %d" % vt)
    check("variant type 65535" in host.last_error(), "message %r" % host.last_error())
    bad_length = utf8("12", length=-2)
    expect_status(host.call(h, "Width", bad_length), INVALID_ARG, "a text length of -2")
    # The same refusal for the second argument of a call.
    expect_status(host.call(h, "cSetDimensions", i4(1), Variant(vt=99), i4(3)), BAD_VAR_TYPE, "argument 2")
    check("argument 2" in host.last_error(), "message %r" % host.last_error())
    lib.paperlet_destroy(h)


def test_texts(host, lib):
    h = host.create()
    # A zero-terminated text (length -1), and a text cut short by its length.
    expect_status(host.call(h, "Width", utf8("123", length=-1)), OK, "a zero-terminated text")
    expect_status(host.call(h, "Height", utf8("98765", length=2)), OK, "a counted text")
    d = host.dump(h)
    check(d["surface"]["width"] == 123 and d["surface"]["height"] == 98, "surface %r" % d["surface"])
    lib.paperlet_destroy(h)


def test_dump_parses(host, lib):
    h = host.create()
    expect_status(host.call(h, "AddLabel"), OK, "AddLabel")
    expect_status(host.call(h, "AddLabel"), OK, "AddLabel")
    d = host.dump(h)
    for key in ("calls", "surface", "widgets", "tabOrder", "focus", "backdrop"):
        check(key in d, "the dump has no %s" % key)
    names = [w["name"] for w in d["widgets"]]
    for name in ("Texts[0]", "Labels[0]", "Labels[1]", "Starting", "InvoiceVScroll", "LineDiv8"):
        check(name in names, "no %s in the dump" % name)
    check(widget(d, "Labels[1]")["visible"] is False, "a new label shows before Finish")
    check(widget(d, "Labels[0]")["backColor"] == "0x80000005", "label colour %r" % widget(d, "Labels[0]")["backColor"])
    lib.paperlet_destroy(h)


def test_render_png(host, lib):
    h = host.create()
    host.call(h, "Width", i4(160))
    host.call(h, "Height", i4(90))
    host.call(h, "BackColor", i4(0x00FFFFFF))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "form \u00e9.png")
        expect_status(lib.paperlet_render_png(h, path.encode("utf-8"), 2.0), OK, "render")
        check(os.path.exists(path), "no PNG written")
        with open(path, "rb") as f:
            head = f.read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG: %r" % head[:8])
        w, hgt = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
        check((w, hgt) == (320, 180), "PNG size %r" % ((w, hgt),))
        for scale in (0.0, -1.0, float("nan"), float("inf"), 100.0):
            expect_status(lib.paperlet_render_png(h, path.encode(), scale), INVALID_ARG, "scale %r" % scale)
        bad = os.path.join(tmp, "no", "such", "dir.png")
        check(lib.paperlet_render_png(h, bad.encode(), 1.0) != OK, "render into a missing directory succeeded")
        check("cannot write" in host.last_error(), "message %r" % host.last_error())
    lib.paperlet_destroy(h)


def test_print_pdf(host, lib):
    # A grid of two rows over five stored lines prints on three pages.
    h = host.create()
    for name, *args in [("Width", i4(300)), ("Height", i4(120)), ("FormType", i4(1)),
                        ("AddTransaction",), ("tDisplayLines", i2(2)), ("tSetDimensions", i4(4), i4(4), i4(290)),
                        ("TransactionCount", i4(5))]:
        expect_status(host.call(h, name, *args), OK, name)
    for k in range(5):
        expect_status(host.call(h, "AddTrans", utf8("L%d" % k), utf8("line"), utf8("ea"),
                                r8(1), r8(2), r8(0), r8(2), r8(0), r8(2)), OK, "AddTrans")
    expect_status(host.call(h, "Finish"), OK, "Finish")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "form \u00e9.pdf")
        for size, media in [(None, None), (b"letter", b"/MediaBox [0 0 612.000000 792.000000]"),
                            (b"A5", b"/MediaBox [0 0 420.000000 595.000000]")]:
            expect_status(lib.paperlet_print_pdf(h, path.encode("utf-8"), size), OK, "print %r" % size)
            with open(path, "rb") as f:
                pdf = f.read()
            check(pdf.startswith(b"%PDF-"), "not a PDF: %r" % pdf[:8])
            pages = len(re.findall(rb"/Type /Page\b(?!s)", pdf))
            check(pages == 3, "%d pages on %r paper" % (pages, size))
            check(media is None or pdf.count(media) == 3, "%r paper: %r" % (size, re.findall(rb"/MediaBox[^/]*", pdf)[:1]))
        expect_status(lib.paperlet_print_pdf(h, path.encode(), b"B5"), INVALID_ARG, "an unknown page size")
        check("B5" in host.last_error(), "message %r" % host.last_error())
        expect_status(lib.paperlet_print_pdf(h, None, None), INVALID_POINTER, "print without a path")
        expect_status(lib.paperlet_print_pdf(None, path.encode(), None), INVALID_POINTER, "print of NULL")
        bad = os.path.join(tmp, "no", "such", "dir.pdf")
        expect_status(lib.paperlet_print_pdf(h, bad.encode(), None), INVALID_ARG, "print into a missing directory")
        check("cannot write" in host.last_error(), "message %r" % host.last_error())
    lib.paperlet_destroy(h)


def test_destroy(host, lib):
    h = host.create()
    other = host.create()
    out = ctypes.c_void_p()
    expect_status(lib.paperlet_qwidget(h, ctypes.byref(out)), OK, "qwidget")
    check(bool(out.value), "no QWidget")
    expect_status(lib.paperlet_destroy(h), OK, "destroy")
    expect_status(lib.paperlet_destroy(h), INVALID_ARG, "destroy twice")
    expect_status(host.call(h, "Width", i4(1)), INVALID_ARG, "invoke after destroy")
    expect_status(lib.paperlet_dump_json(h, ctypes.byref(out)), INVALID_ARG, "dump after destroy")
    # A handle that never was one.
    expect_status(host.call(ctypes.c_void_p(0x1000), "Width", i4(1)), INVALID_ARG, "a made-up handle")
    # The other control is untouched.
    expect_status(host.call(other, "Width", i4(77)), OK, "the other control")
    check(host.dump(other)["surface"]["width"] == 77, "the other control's width")
    expect_status(lib.paperlet_destroy(other), OK, "destroy the other")


def test_other_threads_are_refused(host, lib):
    h = host.create()
    expect_status(host.call(h, "Width", bstr("x")), TYPE_MISMATCH, "a failing call on this thread")
    mine = host.last_error()
    seen = {}

    def worker():
        arr, n = array(i4(5))
        seen["status"] = lib.paperlet_invoke(h, b"Width", arr, n)
        seen["error"] = lib.paperlet_last_error().decode()

    t = threading.Thread(target=worker)
    t.start()
    t.join()
    expect_status(seen["status"], WRONG_THREAD, "a call from another thread")
    check("thread" in seen["error"], "message %r" % seen["error"])
    check(host.last_error() == mine, "the other thread's error leaked into this one: %r" % host.last_error())
    check(host.dump(h)["surface"]["width"] != 5, "the call from another thread ran")
    lib.paperlet_destroy(h)


def test_parent_window(host, lib):
    if os.environ.get("QT_QPA_PLATFORM") != "offscreen":
        return
    # The offscreen platform has no native windows to embed in: refused, not a crash.
    h = ctypes.c_void_p()
    expect_status(lib.paperlet_create(ctypes.c_void_p(0x1234), ctypes.byref(h)), INVALID_ARG, "a foreign parent")
    check(not h.value, "a handle came back from a failed create")


def test_status_messages(host, lib):
    check(lib.paperlet_status_message(OVERFLOW) == b"Overflow", "overflow message")
    check(lib.paperlet_status_message(0x12345678) is not None, "a message for an unknown status")
    expect_status(lib.paperlet_process_events(), OK, "process events")


TESTS = [
    test_member_table,
    test_create_and_invoke_by_name,
    test_invoke_by_dispid_and_slot,
    test_coercion,
    test_null_pointers,
    test_unknown_names,
    test_bad_variant_types,
    test_texts,
    test_dump_parses,
    test_render_png,
    test_print_pdf,
    test_destroy,
    test_other_threads_are_refused,
    test_parent_window,
    test_status_messages,
]


def main():
    if len(sys.argv) != 2:
        print("usage: c_abi_test.py path/to/libpaperlet.so", file=sys.stderr)
        return 2
    lib = load(sys.argv[1])
    host = Host(lib)
    passed = failed = 0
    for test in TESTS:
        try:
            test(host, lib)
            passed += 1
            print("PASS", test.__name__)
        except Failure as e:
            failed += 1
            print("FAIL", test.__name__ + ":", e)
        except Exception:
            failed += 1
            print("FAIL", test.__name__ + ":")
            traceback.print_exc()
    print("%d passed, %d failed" % (passed, failed))
    sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
