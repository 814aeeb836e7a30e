// Grid scrolling: the scroll bar's change handler refills the rows.
//
// Not built yet: the handler leaves the rows as they are.

#include "core/control.h"

namespace paperlet {

void Control::InvoiceVScroll_Change() {}

}  // namespace paperlet
