// The invoice of examples/invoice.json, in part, built by JScript through
// Paperkit.Paperlet's members by name, then read back from the widget dump.
// Ends with "N passed, M failed".

var passed = 0, failed = 0;

function check(what, ok) {
    if (ok) {
        passed++;
    } else {
        failed++;
        WScript.Echo("FAILED: " + what);
    }
}

// The dump lists each widget's name, then its fields, its text among them.
function shows(json, name, text) {
    var at = json.indexOf('"name": "' + name + '"');
    if (at < 0) return false;
    var next = json.indexOf('"name": ', at + 1);
    if (next < 0) next = json.length;
    return json.substring(at, next).indexOf('"text": "' + text + '"') >= 0;
}

var o = new ActiveXObject("Paperkit.Paperlet");
o.Width = 640;
o.Height = 392;
o.FormType = 1;
o.Start();
for (var i = 1; i <= 2; i++) {
    o.AddTextBox();
    o.tbSetDimensions(500, 14 + 20 * (i - 1), 114, 18);
    o.tbTabStop = true;
    o.tbTabIndex = i;
    o.tbVisible = true;
}
o.AddTransaction();
o.tSetColumnWidths(74, 180, 34, 44, 56, 50, 60, 50, 60);
o.tDisplayLines = 8;
o.tSetDimensions(13, 150, 620);
// An indexed put: JScript assigns to the call.
o.TextBox(0) = "2024-03-14";
o.TextBox(1) = 10482;
o.TransactionCount = 2;
o.AddTrans("PP-A4-80", "Copy paper A4, 80 g/m2", "box", 10, 32.5, 0, 325, 26) = 351;
// The trailing optional arguments left out.
o.AddTrans("A1") = 20;
o.Finish();

var json = new ActiveXObject("Paperkit.Diagnostics").WidgetDump(o);
check("the dump has no failed call", json.indexOf('"message"') < 0);
check("the date", shows(json, "Texts[0]", "2024-03-14"));
check("a number given for a text", shows(json, "Texts[1]", "10482"));
check("the first line's item", shows(json, "InventNo[0]", "PP-A4-80"));
check("the first line's description", shows(json, "Description[0]", "Copy paper A4, 80 g/m2"));
check("the second line's item", shows(json, "InventNo[1]", "A1"));
check("the second line's omitted description", shows(json, "Description[1]", ""));

WScript.Echo(passed + " passed, " + failed + " failed");
