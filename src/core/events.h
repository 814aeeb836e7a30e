#pragma once
// The events the control raises for its host, as include/paperlet/events.def
// lists them: the kinds, a table of their names and fields, and one raised
// event as the logic hands it to the bindings.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace paperlet {

enum class EventKind : uint8_t {
#define PAPERLET_EVENT(number, Name, key, dispid, ...) Name = number,
#include <paperlet/events.def>
#undef PAPERLET_EVENT
};

enum class EventFieldType : uint8_t { String, Int32 };

struct EventField {
    std::string_view name;  // as the event interface names it: "FirstLine"
    std::string_view key;   // as the C interface, Python and the dump name it: "first_line"
    EventFieldType type;
};

struct EventInfo {
    EventKind kind;
    std::string_view name;  // "LineActivated"
    std::string_view key;   // "line_activated"
    uint32_t dispid;
    std::span<const EventField> fields;
};

// Every event in number order.
std::span<const EventInfo> eventTable();
const EventInfo& eventInfo(EventKind kind);
const EventInfo* findEvent(std::string_view key);

// "none" for a row or a stored line.
inline constexpr int32_t kNone = -1;

// One raised event. Its fields in the table's order: the String field (there
// is at most one) is `text`, the Int32 fields are `numbers` in turn.
struct ControlEvent {
    EventKind kind = EventKind::FocusLeft;
    std::string text;
    std::array<int32_t, 2> numbers{kNone, kNone};

    // The Int32 field at position `field` of the event's field list.
    int32_t number(size_t field) const;
    friend bool operator==(const ControlEvent&, const ControlEvent&) = default;
};

// "focus_moved widget=Qty index=5 line=7", for test failures and logs.
std::string describe(const ControlEvent& e);

}  // namespace paperlet
