// Transaction lines and totals.
//
// Not built yet: every member here returns NotImplemented.

#include "core/control.h"

namespace paperlet {

void Control::TransactionCount(Int32) { raise(Status::NotImplemented); }
void Control::AddTrans(const String&, const String&, const String&, Double, Double, Double, Double, Double, Double) { raise(Status::NotImplemented); }
void Control::DiscTotal(const String&) { raise(Status::NotImplemented); }
void Control::SubTTotal(const String&) { raise(Status::NotImplemented); }
void Control::TxTotal(const String&) { raise(Status::NotImplemented); }
void Control::TTotal(const String&) { raise(Status::NotImplemented); }
void Control::Dep(const String&) { raise(Status::NotImplemented); }
void Control::FTotal(const String&) { raise(Status::NotImplemented); }

}  // namespace paperlet
