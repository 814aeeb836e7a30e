"""Members as Python calls and assignments, and how failures are raised."""

import gc

import pytest

import paperlet
from paperlet import PaperletError, Status

from conftest import load_form, widget


def test_assignments_and_calls_reach_the_control(form):
    form.Width = 640
    form.height = 400  # names ignore letter case
    form.BackColor = 0x00FFFFFF
    form.FormType = 1
    form.Start()
    for _ in range(4):
        form.AddTextBox()
    form.TextBox[3] = "2291"
    form.tbSetDimensions(500, 14, 114, 18)
    form.AddLabel()
    form.Label[0] = "INVOICE"
    d = form.dump()
    assert d["surface"] == {"width": 640, "height": 400, "backColor": "0x00FFFFFF"}
    assert widget(d, "Texts[3]")["text"] == "2291"
    assert [widget(d, "Texts[3]")[k] for k in ("left", "top", "width", "height")] == [500, 14, 114, 18]
    assert widget(d, "Labels[0]")["text"] == "INVOICE"


def test_a_transaction_line_by_position_and_by_name():
    """AddTrans is a property put: its parameters are optional, the line's total is the assigned value."""
    calls = load_form("invoice.json")
    # The invoice up to its lines, with one line.
    head = calls[: next(i for i, c in enumerate(calls) if c[0] == "AddTrans")]
    head = [c if c[0] != "TransactionCount" else ["TransactionCount", 3] for c in head]
    with paperlet.Paperlet() as form:
        assert form.play(head) == []
        form.AddTrans("A1", "Paper", "box", 10, 32.5, Total=325)
        form.AddTrans("A2", Qt=2, UP=1.5, total=3)
        form.AddTrans["A3", "Pens"] = 7.25
        d = form.dump()
    rows = [
        [widget(d, "%s[%d]" % (column, row))["text"] for column in ("InventNo", "Description", "Qty", "Total")]
        for row in range(3)
    ]
    assert rows == [
        ["A1", "Paper", "10.00", "325.00"],
        ["A2", "", "2.00", "3.00"],
        ["A3", "Pens", "", "7.25"],
    ]


@pytest.mark.parametrize(
    "statement, status",
    [
        (lambda f: setattr(f, "Width", "wide"), Status.TYPE_MISMATCH),
        (lambda f: setattr(f, "Width", 3e9), Status.OVERFLOW),
        (lambda f: setattr(f, "Width", 2**40), Status.OVERFLOW),
        (lambda f: setattr(f, "Width", 10**400), Status.OVERFLOW),
        (lambda f: setattr(f, "tbFontSize", 40000), Status.OVERFLOW),
        (lambda f: setattr(f, "Width", None), Status.PARAM_NOT_OPTIONAL),
        (lambda f: setattr(f, "Width", [640]), Status.BAD_VAR_TYPE),
        (lambda f: setattr(f, "Width", b"640"), Status.BAD_VAR_TYPE),
        (lambda f: setattr(f, "TextBox", "no index"), Status.PARAM_NOT_OPTIONAL),
        (lambda f: f.TextBox.__setitem__((1, 2), "x"), Status.BAD_PARAM_COUNT),
        (lambda f: setattr(f, "cbFontBold", True), Status.SUBSCRIPT_OUT_OF_RANGE),  # no check box yet
        (lambda f: f.cSetDimensions(1, 2), Status.BAD_PARAM_COUNT),
        (lambda f: f.cSetDimensions(1, 2, 3, 4), Status.BAD_PARAM_COUNT),
        (lambda f: f.Start(1), Status.BAD_PARAM_COUNT),
        (lambda f: f.invoke("NoSuchMember"), Status.UNKNOWN_NAME),
        (lambda f: f.Width, Status.MEMBER_NOT_FOUND),
        (lambda f: f.TextBox[0], Status.MEMBER_NOT_FOUND),
        (lambda f: setattr(f, "Start", 1), Status.MEMBER_NOT_FOUND),
    ],
)
def test_a_failed_call_raises_its_status(form, statement, status):
    with pytest.raises(PaperletError) as raised:
        statement(form)
    e = raised.value
    assert e.status == status
    assert isinstance(e.status, Status)
    assert form._lib.paperlet_status_message(status).decode() in str(e)
    assert e.message and e.message in str(e)


@pytest.mark.parametrize(
    "statement, message",
    [
        # The library's detail, where it gives one, without the call and the status.
        (lambda f: f.print_pdf("form.pdf", "A3"), "no page size 'A3' (A4, Letter, Legal, A5)"),
        (lambda f: f.TextBox[0], "write-only: nothing is read back"),
        # Otherwise the status's own message.
        (lambda f: setattr(f, "Width", "wide"), "Type mismatch"),
    ],
)
def test_the_message_is_what_went_wrong(form, statement, message, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    form.Width = 64
    form.Height = 32
    with pytest.raises(PaperletError) as raised:
        statement(form)
    assert raised.value.message == message


def test_the_error_names_the_member_and_the_value_stays(form):
    form.Width = 320
    with pytest.raises(PaperletError) as raised:
        form.Width = "wide"
    assert str(raised.value) == "Width: 0x80020005 Type mismatch"
    assert form.dump()["surface"]["width"] == 320


@pytest.mark.parametrize(
    "statement",
    [
        lambda f: f.AddTrans(Foo=1),
        lambda f: f.AddTrans("A", INo="B"),
        lambda f: f.cSetDimensions(1, 2, 3, Left=4),
    ],
)
def test_keyword_mistakes_are_type_errors(form, statement):
    with pytest.raises(TypeError):
        statement(form)


def test_python_values_become_the_variants_the_interface_coerces(form):
    form.FormType = 1
    form.Start()
    form.AddCheckBox()
    for value, bold in [(True, True), (False, False), (1, True), (0.0, False), ("TRUE", True), ("false", False)]:
        form.cbFontBold = value
        assert widget(form.dump(), "Checks[0]")["font"]["bold"] is bold, value
    form.Width = 199.5  # half to even
    form.Height = "240"
    assert form.dump()["surface"]["width"] == 200
    assert form.dump()["surface"]["height"] == 240


def test_unknown_names_are_attribute_errors_and_members_are_listed(form):
    with pytest.raises(AttributeError):
        form.NoSuchMember
    with pytest.raises(AttributeError):
        form.NoSuchMember = 1
    with pytest.raises(AttributeError):
        form._private = 1
    assert {"AddTrans", "FormType", "TextBox", "render_png"} <= set(dir(form))


def test_a_closed_control_refuses_calls():
    form = paperlet.Paperlet()
    form.Width = 100
    form.close()
    assert form.closed
    form.close()  # a second time does nothing
    with pytest.raises(PaperletError) as raised:
        form.Width = 100
    assert raised.value.status == Status.INVALID_ARG
    with pytest.raises(PaperletError):
        form.dump()


def test_the_context_closes_the_control_when_its_body_raises():
    with pytest.raises(ZeroDivisionError):
        with paperlet.Paperlet() as form:
            form.Width = 100
            1 / 0
    assert form.closed


def test_a_control_that_is_dropped_is_destroyed(lib):
    form = paperlet.Paperlet()
    handle = form._handle
    del form
    gc.collect()
    # The handle is no longer a live one.
    assert lib.paperlet_destroy(handle) == Status.INVALID_ARG


def test_play_reports_failed_calls_and_goes_on(form):
    failures = form.play(
        [["Width", 320], ["NoSuchMember", 1], ["Width", [1]], 7, ["@tab", "Ctrl"], ["@nope"], ["Height", 200]]
    )
    assert [(f.number, f.member, f.error.status) for f in failures] == [
        (2, "NoSuchMember", Status.UNKNOWN_NAME),
        (3, "Width", Status.BAD_VAR_TYPE),
        (4, "", Status.INVALID_ARG),
        (5, "@tab", Status.INVALID_ARG),
        (6, "@nope", Status.UNKNOWN_NAME),
    ]
    assert form.dump()["surface"]["height"] == 200


@pytest.mark.parametrize(
    "calls",
    [
        [["Width", "wide"], ["Nope", 1], ["Height", 60], ["AddTextBox"], ["TextBox", 9, "x"], ["TextBox", 1, "x", 5],
         ["Width", 1.5e10], ["Height", True], ["Width", 320]],
        [["Width", 320], ["Height", 200], ["Start"], ["AddTextBox"], ["TextBox", 1, "Grüße, ½ €"], ["Finish"]],
        [],
    ],
)
def test_play_in_the_library_reports_what_playing_call_by_call_reports(calls):
    # Without an event handler a form plays in the library's player, in one
    # call; with one, call by call, each call's events heard as it is made.
    with paperlet.Paperlet() as whole, paperlet.Paperlet() as each:
        assert whole._as_form_text(calls) is not None
        each.on(paperlet.event_names()[0], lambda event: None)
        assert each._as_form_text(calls) is None
        got, wanted = whole.play(calls), each.play(calls)
        assert [(f.number, f.member, f.error.status) for f in got] == \
            [(f.number, f.member, f.error.status) for f in wanted]
        for f, g in zip(got, wanted):
            # Worded as the command words it, with the argument that failed;
            # an unknown name without the module's own gloss on it.
            assert str(f.error).startswith(f.member + ": "), str(f.error)
            assert f.error.message in (g.error.message, "Unknown name")
        assert whole.dump() == each.dump()


def test_the_library_player_is_told_every_failed_call(form, lib):
    from paperlet import _native

    told = []
    handler = _native.PLAY_FAILURE_HANDLER(lambda context, number, member, status, message: told.append(
        (number, member, status, message)))
    text = b'[["Width", 40], ["Widht", 1], 7, ["Height", "tall"]]'
    status = lib.paperlet_play_json_each(form._handle, text, len(text), handler, None)
    assert status == Status.UNKNOWN_NAME
    assert [(n, m, s) for n, m, s, _ in told] == [(2, b"Widht", Status.UNKNOWN_NAME), (3, b"", Status.INVALID_ARG),
                                                 (4, b"Height", Status.TYPE_MISMATCH)]
    assert told[2][3] == b"paperlet_play_json_each: call 4 (Height): argument 1 'tall': 0x80020005 Type mismatch"
    assert "and 2 more of 4 calls failed" in lib.paperlet_last_error().decode()
    # A text that is no form: one report, numbered 0; a NULL handler hears nothing.
    told.clear()
    assert lib.paperlet_play_json_each(form._handle, b"[[", 2, handler, None) == Status.INVALID_ARG
    assert [(n, s) for n, _, s, _ in told] == [(0, Status.INVALID_ARG)]
    assert lib.paperlet_play_json_each(form._handle, text, len(text), _native.PLAY_FAILURE_HANDLER(), None) == \
        Status.UNKNOWN_NAME


def test_the_readme_example(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    # -- The README's Python host, as it stands there. --
    import paperlet

    with paperlet.Paperlet() as form:
        form.Width = 640
        form.Height = 140
        form.FormType = 1
        form.Start()
        form.AddTextBox()
        form.tbSetDimensions(500, 8, 114, 18)
        form.tbVisible = True
        form.TextBox[0] = "2024-03-14"
        form.AddTransaction()
        form.tDisplayLines = 3
        form.tSetDimensions(13, 40, 620)
        form.TransactionCount = 1
        form.AddTrans("A1", "Paper", "box", 10, 32.5, Total=325)
        form.Finish()
        form.focus("Qty", 0)
        form.render_png("form.png")
        image = form.render_image(scale=2)  # image.width, image.height, image.pixels: RGBA bytes
        dump = form.dump()
    # -- end --
    assert (image.width, image.height) == (1280, 280)
    assert dump["focus"] == "Qty[0]"
    assert widget(dump, "Total[0]")["text"] == "325.00"
    assert (tmp_path / "form.png").stat().st_size > 0
