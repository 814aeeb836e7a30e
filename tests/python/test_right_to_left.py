"""A form laid out right to left through the module, and the glyphs its
fonts lack."""

from conftest import load_form, widget


def test_the_form_is_mirrored_and_turned_back(form):
    assert form.play(load_form("rtl.json")) == []
    form.set_right_to_left()
    d = form.dump()
    assert d["surface"]["direction"] == "rtl"
    first, second = widget(d, "InventNo[0]"), widget(d, "Description[0]")
    assert first["left"] > second["left"]
    assert widget(d, "InvoiceVScroll")["left"] < widget(d, "Total[0]")["left"]
    form.set_right_to_left(False)
    d = form.dump()
    assert "direction" not in d["surface"]
    assert widget(d, "InventNo[0]")["left"] < widget(d, "Description[0]")["left"]


def test_a_script_without_a_font_is_told_and_cjk_is_drawn(form):
    # Khmer and Cherokee have no face on a machine set up by install-deps.sh;
    # Chinese, Japanese, Korean and emoji have one each.
    assert form.play([["Width", 300], ["Height", 60], ["FormType", 1], ["Start"],
                      ["AddLabel"], ["llSetDimensions", 5, 5, 290, 20], ["llFontName", "Arial"], ["llVisible", True],
                      ["AddLabel"], ["llSetDimensions", 5, 30, 290, 20], ["llFontName", "Arial"], ["llVisible", True],
                      ["Label", 0, "\u53d1\u7968 \u8acb\u6c42\u66f8 \uccad\uad6c\uc11c \U0001F600"],
                      ["Label", 1, "\u1781\u1782 \u13a3\u13b3 plain \u1781"], ["Finish"]]) == []
    d = form.dump()
    assert widget(d, "Labels[0]")["missingGlyphs"] == ""
    assert widget(d, "Labels[1]")["missingGlyphs"] == "\u1781\u1782\u13a3\u13b3"
