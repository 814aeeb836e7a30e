// Check boxes: the cb* setters and the CheckBox data setter.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::cbBackColor(Int32) { raise(Status::NotImplemented); }
void Control::cbFontName(const String&) { raise(Status::NotImplemented); }
void Control::cbText(const String&) { raise(Status::NotImplemented); }
void Control::cbFontSize(Int16) { raise(Status::NotImplemented); }
void Control::cbFontBold(Bool) { raise(Status::NotImplemented); }
void Control::cbFontItalic(Bool) { raise(Status::NotImplemented); }
void Control::cbFontStrikeThrough(Bool) { raise(Status::NotImplemented); }
void Control::cbFontUnderline(Bool) { raise(Status::NotImplemented); }
void Control::cbForeColor(Int32) { raise(Status::NotImplemented); }
void Control::cbSetDimensions(Int32, Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::cbTabStop(Bool) { raise(Status::NotImplemented); }
void Control::cbPrintIt(Bool) { raise(Status::NotImplemented); }
void Control::cbTabIndex(Int16) { raise(Status::NotImplemented); }
void Control::cbToolTip(const String&) { raise(Status::NotImplemented); }
void Control::cbVisible(Bool) { raise(Status::NotImplemented); }
void Control::CheckBox(Int16, const String&) { raise(Status::NotImplemented); }

}  // namespace paperlet
