' Failures of Paperkit.Paperlet as VBScript reads them from Err. The engine
' maps the standard dispatch errors to its own numbers (overflow 6, subscript
' out of range 9, type mismatch 13, invalid property value 380, no such
' property or method 438) and may give a member's status as it stands; each
' case accepts either. Ends with "N passed, M failed".
Option Explicit

Dim passed, failed
passed = 0
failed = 0

Sub Expect(what, numbers, description)
    Dim n, ok
    ok = False
    For Each n In numbers
        If Err.Number = n Then ok = True
    Next
    If ok And description <> "" Then ok = (Err.Description = description)
    If ok Then
        passed = passed + 1
    Else
        failed = failed + 1
        WScript.Echo "FAILED: " & what & ": Err.Number " & Err.Number & " (&H" & Hex(Err.Number) & ") " & Err.Description
    End If
    Err.Clear
End Sub

Dim o, x
Set o = CreateObject("Paperkit.Paperlet")
o.FormType = 1

On Error Resume Next
o.cFontSize = 100000
Expect "a 16-bit value out of range", Array(6, &H8002000A), ""
o.Label(0) = "Date"
Expect "a label's caption before any label", Array(9, &H8002000B), "Subscript out of range"
o.cFontSize = "large"
Expect "a number that is no number", Array(13, &H80020005), ""
o.AddTextBox
o.TextBox(0) = "not a date"
Expect "a date that does not read", Array(13, &H80020005), "Type mismatch"
o.Width = -5
Expect "a width the surface refuses", Array(380, &H800A017C), "Invalid property value"
x = o.Width
Expect "reading a property that is only written", Array(438, &H80020003), ""
o.NoSuchMember = 1
Expect "a member that does not exist", Array(438, &H80020006), ""
' Arguments counted as the C interface counts them: the engine's 450 is
' "wrong number of arguments", 449 "argument not optional".
o.tbSetDimensions 1, 2
Expect "too few arguments", Array(449, &H8002000F), ""
o.tbSetDimensions 11, 22, 33, 44, 55
Expect "a method's surplus argument", Array(450, &H8002000E), ""
o.Start 1, 2, 3
Expect "arguments to a method without parameters", Array(450, &H8002000E), ""
o.Label(0, 1) = "Date"
Expect "a property put's surplus argument", Array(450, &H8002000E), ""
o.tbSetDimensions 11, 22, 33, 44
Expect "the arguments it takes", Array(0), ""
o.Width = 320
Expect "a call after the failures", Array(0), ""
On Error GoTo 0

WScript.Echo passed & " passed, " & failed & " failed"
