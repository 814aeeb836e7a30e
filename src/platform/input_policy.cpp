/*
 * Turns keys, wheel turns and mouse presses into neutral answers, such as a Tab direction or a
 * scroll step, and leaves carrying them out to the caller. Keys and presses on a scroll bar end in
 * the same ScrollStep terms: keyAction gets them through scrollStepOfKey, barPressAt from the
 * geometry of the bar. No widget is changed here. Only WheelSteps keeps state between calls, so
 * turns must reach it in order.
 */
#include "platform/input_policy.h"

#include "platform/look.h"

#include <algorithm>
#include <iterator>

namespace paperlet {

// The keypad test is split in two so that Separator (108), between Add and Subtract, is refused.
bool isPressableKey(int vk) {
    // Letters, digits, the keypad's digits and operators, F1 to F24.
    if ((vk >= key::Digit0 && vk <= key::Digit9) || (vk >= key::A && vk <= key::Z) ||
        (vk >= key::Numpad0 && vk <= key::Add) || (vk >= key::Subtract && vk <= key::Divide) ||
        (vk >= key::F1 && vk <= key::F24))
        return true;
    // Space to Help takes in the page, arrow and editing keys.
    if (vk >= key::Space && vk <= key::Help) return true;
    // Codes outside the ranges above. A new code in a gap between ranges is refused until it is
    // listed here.
    static constexpr int kOthers[] = {
        key::Backspace,   key::Tab,       key::Clear,        key::Enter,   key::Shift,  key::Control, key::Alt,
        key::Pause,       key::CapsLock,  key::Escape,       key::Windows, key::Menu,   key::NumLock, key::ScrollLock,
        key::Semicolon,   key::Equals,    key::Comma,        key::Minus,   key::Period, key::Slash,   key::Backquote,
        key::BracketLeft, key::Backslash, key::BracketRight, key::Quote,
    };
    return std::find(std::begin(kOthers), std::end(kOthers), vk) != std::end(kOthers);
}

int keyNamed(std::string_view name) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (name.size() == 1) {
        const char c = upper(name[0]);
        // The codes of letters and digits equal their upper-case ASCII values, so "a" gives 65.
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        return c == ' ' ? key::Space : 0;
    }
    // A lone "F" was already taken as the letter above. At most two digits can follow here, so n
    // cannot overflow, and no name in the table below is this short and starts with F.
    if (name.size() <= 3 && upper(name[0]) == 'F') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        // "F5" gives 112 + 5 - 1 = 116; "F0" and "F25" give 0.
        return n >= 1 && n <= key::F24 - key::F1 + 1 ? key::F1 + n - 1 : 0;
    }
    static constexpr struct {
        std::string_view name;
        int code;
    } kNames[] = {
        {"Backspace", key::Backspace},
        {"Tab", key::Tab},
        {"Clear", key::Clear},
        {"Enter", key::Enter},
        {"Shift", key::Shift},
        {"Control", key::Control},
        {"Alt", key::Alt},
        {"Pause", key::Pause},
        {"CapsLock", key::CapsLock},
        {"Escape", key::Escape},
        {"Space", key::Space},
        {"PageUp", key::PageUp},
        {"PageDown", key::PageDown},
        {"End", key::End},
        {"Home", key::Home},
        {"ArrowLeft", key::Left},
        {"Left", key::Left},
        {"ArrowUp", key::Up},
        {"Up", key::Up},
        {"ArrowRight", key::Right},
        {"Right", key::Right},
        {"ArrowDown", key::Down},
        {"Down", key::Down},
        {"Select", key::Select},
        {"Execute", key::Execute},
        {"PrintScreen", key::Snapshot},
        {"Insert", key::Insert},
        {"Delete", key::Delete},
        {"Help", key::Help},
        {"Meta", key::Windows},
        {"ContextMenu", key::Menu},
        {"NumLock", key::NumLock},
        {"ScrollLock", key::ScrollLock},
    };
    for (const auto& k : kNames) {
        // The comparison below reads as many characters from the table's name as `name` has, so
        // the lengths must match first.
        if (k.name.size() != name.size()) continue;
        if (std::equal(name.begin(), name.end(), k.name.begin(), [&](char a, char b) { return upper(a) == upper(b); }))
            return k.code;
    }
    return 0;
}

// Pressing Control with Shift held gives 1 | 2 = 3; pressing Shift itself gives 1 even when
// `shift` is false.
int16_t modifiersOfKey(int vk, bool shift) {
    int16_t s = shift ? modifier::Shift : 0;
    if (vk == key::Shift) s |= modifier::Shift;
    if (vk == key::Control) s |= modifier::Control;
    if (vk == key::Alt) s |= modifier::Alt;
    return s;
}

std::optional<ScrollStep> scrollStepOfKey(int vk) {
    switch (vk) {
    case key::Up:
    case key::Left: return ScrollStep::LineUp;
    case key::Down:
    case key::Right: return ScrollStep::LineDown;
    case key::PageUp: return ScrollStep::PageUp;
    case key::PageDown: return ScrollStep::PageDown;
    case key::Home: return ScrollStep::Top;
    case key::End: return ScrollStep::Bottom;
    default: return std::nullopt;
    }
}

KeyAction keyAction(WidgetKind focused, int vk, int16_t modifiers) {
    KeyAction a;
    if (vk == key::Tab) {
        a.ours = true;
        a.tab = (modifiers & modifier::Shift) ? TabDirection::Back : TabDirection::Forward;
        return a;
    }
    // The arrows, the page keys, Home and End move through the form (the
    // grid's cells, a scroll bar), never the page or window around it.
    a.ours = vk >= key::PageUp && vk <= key::Down;
    // Each key that scrollStepOfKey answers lies in the range just tested, so a scroll step always
    // comes with `ours` set.
    if (focused == WidgetKind::VScrollBar) a.scroll = scrollStepOfKey(vk);
    return a;
}

int WheelSteps::lines(int delta) {
    // A turn back the other way starts afresh rather than first paying off
    // what the last one left.
    if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
    // In 64 bits, since a large delta times kWheelLines could overflow an int. From rest 0, a
    // delta of 50 makes 150: one whole line, with 30 kept. A further 30 adds 90, which makes 120
    // and the next line.
    const int64_t sum = int64_t(rest_) + int64_t(delta) * kWheelLines;
    const int64_t whole = sum / kWheelNotch;  // toward zero: a part keeps its sign
    rest_ = int(sum - whole * kWheelNotch);
    // Negated because a positive delta scrolls up. Lines beyond the clamp are dropped, not kept in
    // rest_.
    return int(std::clamp<int64_t>(-whole, -1'000'000, 1'000'000));
}

BarPress barPressAt(const WidgetSettings& bar, double y) {
    const BarGeometry g = barGeometry(bar);
    const double h = bar.bounds.h;
    BarPress press;
    // The bar covers 0 up to but not including h. The arrows are tested before the thumb, so they
    // still step when there is no thumb and the track does nothing.
    if (y < 0 || y >= h || g.arrow <= 0) return press;
    if (y < g.arrow) press.step = ScrollStep::LineUp;
    else if (y >= h - g.arrow) press.step = ScrollStep::LineDown;
    else if (!g.thumb) return press;
    else if (y < g.thumbTop) press.step = ScrollStep::PageUp;
    else if (y >= g.thumbTop + g.thumb) press.step = ScrollStep::PageDown;
    else press.thumb = true;
    // A bar turned round (Min above Max) steps the other way.
    if (press.step && bar.min > bar.max) {
        // With Min 10 and Max 0, the top arrow gives LineDown. A press on the thumb carries no
        // step and is left as it is.
        switch (*press.step) {
        case ScrollStep::LineUp: press.step = ScrollStep::LineDown; break;
        case ScrollStep::LineDown: press.step = ScrollStep::LineUp; break;
        case ScrollStep::PageUp: press.step = ScrollStep::PageDown; break;
        case ScrollStep::PageDown: press.step = ScrollStep::PageUp; break;
        default: break;
        }
    }
    return press;
}

}  // namespace paperlet
