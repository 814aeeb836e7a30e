// Grid appearance: colours, fonts, line colour, show flags, tab index, backdrop.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::tBackColor(Int32) { raise(Status::NotImplemented); }
void Control::tBorderColor(Int32) { raise(Status::NotImplemented); }
void Control::tFontName(const String&) { raise(Status::NotImplemented); }
void Control::tFontSize(Int16) { raise(Status::NotImplemented); }
void Control::tFontBold(Bool) { raise(Status::NotImplemented); }
void Control::tFontItalic(Bool) { raise(Status::NotImplemented); }
void Control::tFontStrikeThrough(Bool) { raise(Status::NotImplemented); }
void Control::tFontUnderline(Bool) { raise(Status::NotImplemented); }
void Control::tForeColor(Int32) { raise(Status::NotImplemented); }
void Control::tPrintLines(Int16) { raise(Status::NotImplemented); }
void Control::tTabIndex(Int16) { raise(Status::NotImplemented); }
void Control::tTotalColor(Int32) { raise(Status::NotImplemented); }
void Control::tGridColor(Int32) { raise(Status::NotImplemented); }
void Control::tShowDeposit(Bool) { raise(Status::NotImplemented); }
void Control::tShowTotal(Bool) { raise(Status::NotImplemented); }
void Control::tShowGrid(Bool) { raise(Status::NotImplemented); }

}  // namespace paperlet
