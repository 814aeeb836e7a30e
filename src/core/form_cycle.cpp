// Start and Finish: the loading notice, and turning the description into the finished form.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::Start() { raise(Status::NotImplemented); }
void Control::Finish() { raise(Status::NotImplemented); }

}  // namespace paperlet
