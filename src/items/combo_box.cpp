// Combo boxes: the c* setters and the Combo data setter.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::cBackColor(Int32) { raise(Status::NotImplemented); }
void Control::cFontName(const String&) { raise(Status::NotImplemented); }
void Control::cFontSize(Int16) { raise(Status::NotImplemented); }
void Control::cFontBold(Bool) { raise(Status::NotImplemented); }
void Control::cFontItalic(Bool) { raise(Status::NotImplemented); }
void Control::cFontStrikeThrough(Bool) { raise(Status::NotImplemented); }
void Control::cFontUnderline(Bool) { raise(Status::NotImplemented); }
void Control::cForeColor(Int32) { raise(Status::NotImplemented); }
void Control::cSetDimensions(Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::cTabStop(Bool) { raise(Status::NotImplemented); }
void Control::cPrintBorder(Bool) { raise(Status::NotImplemented); }
void Control::cPrintIt(Bool) { raise(Status::NotImplemented); }
void Control::cTabIndex(Int16) { raise(Status::NotImplemented); }
void Control::cToolTip(const String&) { raise(Status::NotImplemented); }
void Control::cVisible(Bool) { raise(Status::NotImplemented); }
void Control::Combo(Int16, const String&) { raise(Status::NotImplemented); }

}  // namespace paperlet
