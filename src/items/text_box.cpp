// Text boxes: the tb* setters and the TextBox data setter.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::tbBackColor(Int32) { raise(Status::NotImplemented); }
void Control::tbFontName(const String&) { raise(Status::NotImplemented); }
void Control::tbFontSize(Int16) { raise(Status::NotImplemented); }
void Control::tbFontBold(Bool) { raise(Status::NotImplemented); }
void Control::tbFontItalic(Bool) { raise(Status::NotImplemented); }
void Control::tbFontStrikeThrough(Bool) { raise(Status::NotImplemented); }
void Control::tbFontUnderline(Bool) { raise(Status::NotImplemented); }
void Control::tbForeColor(Int32) { raise(Status::NotImplemented); }
void Control::tbSetDimensions(Int32, Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::tbTabStop(Bool) { raise(Status::NotImplemented); }
void Control::tbPrintIt(Bool) { raise(Status::NotImplemented); }
void Control::tbPrintBorder(Bool) { raise(Status::NotImplemented); }
void Control::tbTabIndex(Int16) { raise(Status::NotImplemented); }
void Control::tbToolTip(const String&) { raise(Status::NotImplemented); }
void Control::tbVisible(Bool) { raise(Status::NotImplemented); }
void Control::TextBox(Int16, const String&) { raise(Status::NotImplemented); }

}  // namespace paperlet
