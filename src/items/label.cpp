// Labels: the ll* setters and the Label data setter.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::llAlignment(const String&) { raise(Status::NotImplemented); }
void Control::llBackColor(Int32) { raise(Status::NotImplemented); }
void Control::llBorder(Bool) { raise(Status::NotImplemented); }
void Control::llFontName(const String&) { raise(Status::NotImplemented); }
void Control::llFontSize(Int16) { raise(Status::NotImplemented); }
void Control::llFontBold(Bool) { raise(Status::NotImplemented); }
void Control::llFontItalic(Bool) { raise(Status::NotImplemented); }
void Control::llFontStrikeThrough(Bool) { raise(Status::NotImplemented); }
void Control::llFontUnderline(Bool) { raise(Status::NotImplemented); }
void Control::llForeColor(Int32) { raise(Status::NotImplemented); }
void Control::llSetDimensions(Int32, Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::llPrintIt(Bool) { raise(Status::NotImplemented); }
void Control::llToolTip(const String&) { raise(Status::NotImplemented); }
void Control::llVisible(Bool) { raise(Status::NotImplemented); }
void Control::Label(Int16, const String&) { raise(Status::NotImplemented); }

}  // namespace paperlet
