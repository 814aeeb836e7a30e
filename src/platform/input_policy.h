#pragma once
// How the form takes input, decided once for every backend: the keys by
// name, what a key pressed in the form does, how far the mouse wheel
// scrolls and where the Tab key goes past the form's last stop. A backend
// turns its native events into these terms and carries out the answer.

#include "platform/widget_model.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace paperlet {

// Virtual-key codes, as the host interface's KeyDown events carry them.
namespace key {
enum Code : int {
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Enter = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Pause = 19,
    CapsLock = 20,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Select = 41,
    Print = 42,
    Execute = 43,
    Snapshot = 44,
    Insert = 45,
    Delete = 46,
    Help = 47,
    Digit0 = 48,
    Digit9 = 57,
    A = 65,
    Z = 90,
    Windows = 91,
    Menu = 93,
    Numpad0 = 96,
    Numpad9 = 105,
    Multiply = 106,
    Add = 107,
    Separator = 108,
    Subtract = 109,
    Decimal = 110,
    Divide = 111,
    F1 = 112,
    F24 = 135,
    NumLock = 144,
    ScrollLock = 145,
    // The punctuation keys of the US layout.
    Semicolon = 186,
    Equals = 187,
    Comma = 188,
    Minus = 189,
    Period = 190,
    Slash = 191,
    Backquote = 192,
    BracketLeft = 219,
    Backslash = 220,
    BracketRight = 221,
    Quote = 222,
};
}  // namespace key

// The code of a key by its name, 0 for none: the names a page gives its keys
// ("ArrowLeft", "PageDown", " ", "a", "F5") and the short ones a form's user
// actions write ("Left", "Space"), in any letter case.
int keyNamed(std::string_view name);

// The bits of a key event's Shift argument.
namespace modifier {
enum Bit : int16_t { Shift = 1, Control = 2, Alt = 4 };
}  // namespace modifier

// What a user does to a scroll bar: an arrow (a line), the track beside the
// thumb (a page), or the Home and End keys.
enum class ScrollStep : uint8_t { LineUp, LineDown, PageUp, PageDown, Top, Bottom };

// What a press of the mouse at `y` from a vertical scroll bar's top does:
// a step (an arrow, the track above or below the thumb), a drag of the
// thumb, or nothing.
struct BarPress {
    std::optional<ScrollStep> step;
    bool thumb = false;
};
BarPress barPressAt(const WidgetSettings& bar, double y);

// Whether a user's keyboard gives the virtual-key code: what a user action
// may press on every backend.
bool isPressableKey(int vk);
// The modifier bits that a press of `vk` reports, Shift held with `shift`:
// a modifier key is down while its own press is reported, as on every
// platform's keyboard.
int16_t modifiersOfKey(int vk, bool shift);
// The step a key makes on a focused scroll bar, if any. The left and right
// arrows step a vertical bar as up and down do, as the platforms' own bars
// do.
std::optional<ScrollStep> scrollStepOfKey(int vk);

enum class TabDirection : uint8_t { Forward, Back };

// What a key pressed in a widget of the form does once the logic has heard
// of it (every pressed key is reported first).
struct KeyAction {
    // The form keeps the key: what the platform around it would do with it
    // (a page scrolling, a dialog's own keys) must not happen.
    bool ours = false;
    // The Tab key: on to the next stop, or the one before it.
    std::optional<TabDirection> tab;
    // A step of the focused scroll bar.
    std::optional<ScrollStep> scroll;
};
KeyAction keyAction(WidgetKind focused, int vk, int16_t modifiers);

// Where the Tab key goes past the form's last stop (before its first, with
// Shift), as the embedding chooses.
enum class TabPastEnd : uint8_t {
    // On to the host's next widget; round within the form when the host has
    // none, as in a window of the form's own.
    LeaveForm,
    // Round to the form's other end: the form keeps the Tab key.
    WrapAround,
};

// Lines a notch of the mouse wheel scrolls over the grid's cells, and a
// notch's size in the wheel's units.
inline constexpr int kWheelLines = 3;
inline constexpr int kWheelNotch = 120;

// The turns of a mouse wheel as lines to scroll. A fine wheel turns by parts
// of a notch; the parts add up until a line is due, so that no turn is lost
// and none scrolls more than a notch's share.
class WheelSteps {
public:
    // Lines to scroll for a turn of `delta` (positive: away from the user,
    // which scrolls up): negative for lines up, positive for lines down.
    int lines(int delta);

private:
    int rest_ = 0;  // the part of a line turned and not yet scrolled, in wheel units times kWheelLines
};

}  // namespace paperlet
