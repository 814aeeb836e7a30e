/*
 * Builds the event table at compile time by expanding events.def twice, and answers look-ups and
 * text dumps from it. The first expansion makes a constant field array for each event, and the
 * second makes the rows, whose spans point into those arrays. The static assertions guard what the
 * run-time functions rely on: eventInfo indexes by event number, and ControlEvent::number maps
 * field positions to the two stored numbers.
 */
#include "core/events.h"

namespace paperlet {

namespace {

// The count comes from the call, so an event without fields gets an empty std::array, which a
// built-in array could not be.
template <typename... F>
constexpr std::array<EventField, sizeof...(F)> fieldList(F... f) {
    return {f...};
}

#define PAPERLET_FIELD(Name, key, Type) EventField{#Name, #key, EventFieldType::Type}
#define PAPERLET_EVENT(number, Name, key, dispid, ...) constexpr auto k##Name##Fields = fieldList(__VA_ARGS__);
#include <paperlet/events.def>
#undef PAPERLET_EVENT

constexpr EventInfo kEvents[] = {
#define PAPERLET_EVENT(number, Name, key, dispid, ...) \
    {EventKind::Name, #Name, #key, dispid, std::span<const EventField>(k##Name##Fields)},
#include <paperlet/events.def>
#undef PAPERLET_EVENT
};
#undef PAPERLET_FIELD

// Numbers run from 1 without a gap, so an event's number finds its row.
constexpr bool numbered() {
    for (size_t i = 0; i < std::size(kEvents); ++i)
        if (size_t(kEvents[i].kind) != i + 1) return false;
    return true;
}
static_assert(numbered(), "events.def: events are numbered 1, 2, 3, ... in order");

// Each event has at most one text and two numbers, what ControlEvent holds.
constexpr bool fitsControlEvent() {
    for (const EventInfo& e : kEvents) {
        size_t texts = 0, numbers = 0;
        for (const EventField& f : e.fields) (f.type == EventFieldType::String ? texts : numbers) += 1;
        if (texts > 1 || numbers > 2) return false;
    }
    return true;
}
static_assert(fitsControlEvent(), "events.def: an event has at most one String and two Int32 fields");

}  // namespace

std::span<const EventInfo> eventTable() { return kEvents; }

// The index is not checked, so `kind` must be one of the enumerators.
const EventInfo& eventInfo(EventKind kind) { return kEvents[size_t(kind) - 1]; }

const EventInfo* findEvent(std::string_view key) {
    for (const EventInfo& e : kEvents)
        if (e.key == key) return &e;
    return nullptr;
}

// Strings take no place in `numbers`, so this counts the Int32 fields before `field`. With widget,
// index and line, position 2 has one before it and gives numbers[1]. The field's own type is not
// checked.
int32_t ControlEvent::number(size_t field) const {
    const EventInfo& info = eventInfo(kind);
    size_t k = 0;
    for (size_t i = 0; i < field && i < info.fields.size(); ++i)
        if (info.fields[i].type == EventFieldType::Int32) ++k;
    return k < numbers.size() ? numbers[k] : kNone;
}

std::string describe(const ControlEvent& e) {
    const EventInfo& info = eventInfo(e.kind);
    std::string out(info.key);
    for (size_t i = 0; i < info.fields.size(); ++i) {
        out += ' ';
        out += info.fields[i].key;
        out += '=';
        out += info.fields[i].type == EventFieldType::String ? e.text : std::to_string(e.number(i));
    }
    return out;
}

}  // namespace paperlet
