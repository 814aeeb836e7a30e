// Failures of Paperkit.Paperlet as JScript catches them. The engine gives
// an error's number as a signed HRESULT: its own for the standard dispatch
// errors it knows, or the member's status as it stands; each case accepts
// either. Ends with "N passed, M failed".

var passed = 0, failed = 0;

function hresult(n) { return n | 0; }

function expect(what, f, numbers, description) {
    var got = null;
    try {
        f();
    } catch (e) {
        got = e;
    }
    var ok = got !== null;
    if (ok) {
        ok = false;
        for (var i = 0; i < numbers.length; i++)
            if (got.number === hresult(numbers[i])) ok = true;
        if (ok && description) ok = got.description === description;
    }
    if (ok) {
        passed++;
    } else {
        failed++;
        WScript.Echo("FAILED: " + what + ": " +
                     (got === null ? "no exception" : got.number + " (0x" + (got.number >>> 0).toString(16) + ") " + got.description));
    }
}

var o = new ActiveXObject("Paperkit.Paperlet");
o.FormType = 1;
expect("a 16-bit value out of range", function () { o.cFontSize = 100000; }, [0x800A0006, 0x8002000A]);
expect("a label's caption before any label", function () { o.Label(0) = "Date"; }, [0x800A0009, 0x8002000B],
       "Subscript out of range");
expect("a number that is no number", function () { o.cFontSize = "large"; }, [0x800A000D, 0x80020005]);
o.AddTextBox();
expect("a date that does not read", function () { o.TextBox(0) = "not a date"; }, [0x800A000D, 0x80020005],
       "Type mismatch");
expect("a width the surface refuses", function () { o.Width = -5; }, [0x800A017C], "Invalid property value");
expect("reading a property that is only written", function () { var x = o.Width; }, [0x800A01B6, 0x80020003]);
expect("a member that does not exist", function () { o.NoSuchMember(); }, [0x800A01B6, 0x80020006]);
// Arguments counted as the C interface counts them; the engine's own numbers
// are "wrong number of arguments" (450) and "argument not optional" (449).
expect("too few arguments", function () { o.tbSetDimensions(1, 2); }, [0x800A01C1, 0x8002000F]);
expect("a method's surplus argument", function () { o.tbSetDimensions(11, 22, 33, 44, 55); }, [0x800A01C2, 0x8002000E]);
expect("arguments to a method without parameters", function () { o.Start(1, 2, 3); }, [0x800A01C2, 0x8002000E]);
var after = true;
try { o.Width = 320; } catch (e) { after = false; }
if (after) passed++; else { failed++; WScript.Echo("FAILED: a call after the failures"); }

WScript.Echo(passed + " passed, " + failed + " failed");
