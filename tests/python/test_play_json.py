"""A form file played in the library: Paperlet.play_json."""

import pytest

import paperlet
from conftest import EXAMPLES


def test_a_form_file_plays_as_its_calls_one_by_one(form):
    form.play_json((EXAMPLES / "invoice.json").read_bytes())
    with paperlet.Paperlet() as by_calls:
        import json

        assert by_calls.play(json.loads((EXAMPLES / "invoice.json").read_text())) == []
        assert form.render_image() == by_calls.render_image()


@pytest.mark.parametrize(
    "text, status, says",
    [
        ('[["Width", 100], ["Widht", 5], ["Height", -1]]', paperlet.Status.UNKNOWN_NAME,
         "call 2 (Widht): 0x80020006 Unknown name (and 1 more of 3 calls failed)"),
        ('[["Width", 100]', paperlet.Status.INVALID_ARG, "not a form description: "),
        ('{"Width": 100}', paperlet.Status.INVALID_ARG, "a JSON array of calls"),
        ("", paperlet.Status.INVALID_ARG, "not a form description"),
    ],
)
def test_the_first_failure_is_raised(form, text, status, says):
    with pytest.raises(paperlet.PaperletError) as raised:
        form.play_json(text)
    assert raised.value.status == status
    assert says in str(raised.value)
