// Grid layout: column widths, rows and the geometry of every grid widget.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::tSetDimensions(Int32, Int32, Int32) { raise(Status::NotImplemented); }
void Control::tDisplayLines(Int16) { raise(Status::NotImplemented); }
void Control::tSetColumnWidths(Int16, Int16, Int16, Int16, Int16, Int16, Int16, Int16, Int16) { raise(Status::NotImplemented); }

}  // namespace paperlet
