#include "core/control_interface.h"

#include <new>

namespace paperlet {

ControlInterface::ControlInterface(WidgetToolkit& toolkit, const LocaleConversions& locale)
    : control_(toolkit, locale) {}

void ControlInterface::whenIdle(std::function<void()> f) {
    if (callDepth_ == 0) {
        f();
        return;
    }
    idle_ = std::move(f);
}

Status statusOfCurrentException() noexcept {
    try {
        throw;
    } catch (const StatusError& e) {
        return e.status();
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    } catch (...) {
        return Status::Unexpected;
    }
}

#define PAPERLET_MEMBER(slot, name, kind, dispid, ...)                                  \
    Status ControlInterface::name(PAPERLET_FOR_EACH(PAPERLET_DECL, __VA_ARGS__)) {      \
        return guarded([&] { control_.name(PAPERLET_FOR_EACH(PAPERLET_CALL, __VA_ARGS__)); }); \
    }
#include <paperlet/members.def>
#undef PAPERLET_MEMBER

}  // namespace paperlet
