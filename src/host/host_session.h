#pragma once
// One control as every embedding holds it: a toolkit, the locale's
// conversions, the logic's interface over the two, and what the widget dump
// reads besides the widgets: the calls made and the events raised. The Qt
// widget, the Win32 embedding, the automation component and the web module
// each hold one, over their own toolkit and locale.

#include "core/control_interface.h"
#include "host/form_player.h"
#include "host/widget_dump.h"

#include <cstddef>
#include <limits>
#include <new>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace paperlet::host {

template <typename Toolkit, typename Locale>
class HostSession {
public:
    // The toolkit and the locale made from their constructors' arguments;
    // the record keeps the latest `keptCalls` calls (in halves past that).
    template <typename... ToolkitArgs, typename... LocaleArgs>
    HostSession(std::tuple<ToolkitArgs...> toolkitArgs, std::tuple<LocaleArgs...> localeArgs,
                size_t keptCalls = std::numeric_limits<size_t>::max())
        : toolkit(std::make_from_tuple<Toolkit>(std::move(toolkitArgs))),
          locale(std::make_from_tuple<Locale>(std::move(localeArgs))),
          keptCalls_(keptCalls) {
        iface.setEventListener([this](const ControlEvent& e) {
            try {
                events_.add(e);
            } catch (const std::bad_alloc&) {
                // The record is for reading back; the event is still told.
            }
            if (listener_) listener_(e);
        });
    }
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    Toolkit toolkit;
    Locale locale;
    ControlInterface iface{toolkit, locale};

    // What the embedding does with each event, once the record has it.
    void onEvent(ControlInterface::EventListener listener) { listener_ = std::move(listener); }
    // A member call made, for the record.
    void recordCall(CallResult r) {
        try {
            if (calls_.size() >= keptCalls_) calls_.erase(calls_.begin(), calls_.begin() + ptrdiff_t(keptCalls_ / 2));
            calls_.push_back(std::move(r));
        } catch (const std::bad_alloc&) {
            // The record of calls is for reading back; the call itself stands.
        }
    }
    // Plays one call of a form description on the control and records it.
    CallResult play(const nlohmann::json& call) {
        CallResult r = playCall(call, iface, &toolkit);
        recordCall(r);
        return r;
    }
    std::span<const CallResult> calls() const { return calls_; }
    std::span<const ControlEvent> events() const { return events_.latest(); }
    // The widget dump: the widgets as the toolkit holds them, the calls and
    // the events.
    Dump dump() const { return dumpWidgets(toolkit, calls_, events_.latest()); }

private:
    size_t keptCalls_;
    std::vector<CallResult> calls_;
    EventLog events_;
    ControlInterface::EventListener listener_;
};

}  // namespace paperlet::host
