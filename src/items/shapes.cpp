// Shapes and lines: the s* and ln* setters.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::sBackColor(Int32) { raise(Status::NotImplemented); }
void Control::sBackStyle(Int32) { raise(Status::NotImplemented); }
void Control::sBorderColor(Int32) { raise(Status::NotImplemented); }
void Control::sBorderStyle(Int32) { raise(Status::NotImplemented); }
void Control::sBorderWidth(Int32) { raise(Status::NotImplemented); }
void Control::sFillColor(Int32) { raise(Status::NotImplemented); }
void Control::sFillStyle(Int32) { raise(Status::NotImplemented); }
void Control::sPrintIt(Bool) { raise(Status::NotImplemented); }
void Control::sShapeType(Int32) { raise(Status::NotImplemented); }
void Control::sVisible(Bool) { raise(Status::NotImplemented); }
void Control::sSetDimensions(Int32, Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::lnSetDimensions(Int32, Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::lnBorderColor(Int32) { raise(Status::NotImplemented); }
void Control::lnBorderStyle(Int32) { raise(Status::NotImplemented); }
void Control::lnBorderWidth(Int32) { raise(Status::NotImplemented); }
void Control::lnPrintIt(Bool) { raise(Status::NotImplemented); }
void Control::lnVisible(Bool) { raise(Status::NotImplemented); }

}  // namespace paperlet
