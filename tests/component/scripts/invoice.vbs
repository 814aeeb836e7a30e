' The invoice of examples/invoice.json, in part, built by VBScript through
' Paperkit.Paperlet's members by name, then read back from the widget dump.
' Ends with "N passed, M failed".
Option Explicit

Dim passed, failed
passed = 0
failed = 0

Sub Check(what, ok)
    If ok Then
        passed = passed + 1
    Else
        failed = failed + 1
        WScript.Echo "FAILED: " & what
    End If
End Sub

Function Shows(json, name, text)
    ' The dump lists each widget's name, then its fields, its text among them.
    Dim at, nextAt
    at = InStr(json, """name"": """ & name & """")
    Shows = False
    If at = 0 Then Exit Function
    nextAt = InStr(at + 1, json, """name"": ")
    If nextAt = 0 Then nextAt = Len(json)
    Shows = InStr(Mid(json, at, nextAt - at), """text"": """ & text & """") > 0
End Function

Dim o, d, json, i
Set o = CreateObject("Paperkit.Paperlet")
o.Width = 640
o.Height = 392
o.BackColor = &HFFFFFF
o.Zoom = 100
o.FormType = 1
o.Start

For i = 1 To 2
    o.AddTextBox
    o.tbSetDimensions 500, 14 + 20 * (i - 1), 114, 18
    o.tbFontName = "Arial"
    o.tbFontSize = 8
    o.tbTabStop = True
    o.tbTabIndex = i
    o.tbVisible = True
Next
Call o.AddLabel()
o.llSetDimensions 13, 8, 210, 30
o.llFontSize = 18
o.llFontBold = True
o.llAlignment = "Left Justify"
o.llVisible = True

o.AddTransaction()
o.tFontName = "Arial"
o.tFontSize = 8
Call o.tSetColumnWidths(74, 180, 34, 44, 56, 50, 60, 50, 60)
o.tDisplayLines = 8
o.tShowDeposit = True
o.tShowTotal = True
o.tTabIndex = 7
o.tSetDimensions 13, 150, 620

o.TextBox(0) = "2024-03-14"
o.TextBox(1) = "10482"
o.Label(0) = "INVOICE"
o.TransactionCount = 4
o.AddTrans("PP-A4-80", "Copy paper A4, 80 g/m2", "box", 10, 32.5, , 325, 26) = 351
o.AddTrans("A1", , , 2, 10) = 20
o.AddTrans("TN-HP58X", "Toner HP 58X, black", "ea", "4", "189.0", 37.8, 718.2, 57.46) = 775.66
o.AddTrans() = 0
o.TTotal = "1146.66"
o.FTotal = "1146.66"
o.Finish

Set d = CreateObject("Paperkit.Diagnostics")
json = d.WidgetDump(o)
Check "the dump has no failed call", InStr(json, """message""") = 0
Check "the calls are in the dump", InStr(json, """member"": ""AddTrans""") > 0
Check "the date", Shows(json, "Texts[0]", "2024-03-14")
Check "the invoice number", Shows(json, "Texts[1]", "10482")
Check "the title", Shows(json, "Labels[0]", "INVOICE")
Check "the first line's item", Shows(json, "InventNo[0]", "PP-A4-80")
Check "the first line's description", Shows(json, "Description[0]", "Copy paper A4, 80 g/m2")
Check "the second line's item, its text and unit omitted", Shows(json, "InventNo[1]", "A1")
Check "the second line's omitted description", Shows(json, "Description[1]", "")
Check "the third line's description", Shows(json, "Description[2]", "Toner HP 58X, black")
Check "the total", InStr(json, """text"": ""1146.66""") > 0

' Printing, by name: no device context is no printer, and the error says so.
On Error Resume Next
d.PrintTo o, 0
Check "PrintTo without a printer fails (&H" & Hex(Err.Number) & ")", Err.Number = &H80070057
Check "PrintTo says why: " & Err.Description, Err.Description = "Invalid argument: no printer was given"
Err.Clear
On Error GoTo 0

WScript.Echo passed & " passed, " & failed & " failed"
