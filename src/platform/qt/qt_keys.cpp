/*
 * Translates keys both ways between Qt and the virtual-key codes, with no state beyond constant
 * tables. Digits, letters and function keys are computed as offsets within a range; other keys are
 * searched for in two tables, one of them for the keypad. Both directions read the same tables and
 * stop at the first match, so the order of entries matters. The directions are not exact inverses:
 * several Qt keys can share a code, and the way back yields one of them.
 */
#include "platform/qt/qt_keys.h"

#include <algorithm>
#include <iterator>

namespace paperlet::qt {

namespace {

// A code may stand in several entries of a table, but a second entry for the same Qt key would not
// be reached.
struct KeyCode {
    int qt;
    int vk;
};

// Keys whose code does not follow from a range below. The first entry of a
// code is the key a user's press of that code produces.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, key::Backspace},
    {Qt::Key_Tab, key::Tab},
    {Qt::Key_Backtab, key::Tab},
    {Qt::Key_Clear, key::Clear},
    {Qt::Key_Return, key::Enter},
    {Qt::Key_Enter, key::Enter},
    {Qt::Key_Shift, key::Shift},
    {Qt::Key_Control, key::Control},
    {Qt::Key_Alt, key::Alt},
    {Qt::Key_Pause, key::Pause},
    {Qt::Key_CapsLock, key::CapsLock},
    {Qt::Key_Escape, key::Escape},
    {Qt::Key_Space, key::Space},
    {Qt::Key_PageUp, key::PageUp},
    {Qt::Key_PageDown, key::PageDown},
    {Qt::Key_End, key::End},
    {Qt::Key_Home, key::Home},
    {Qt::Key_Left, key::Left},
    {Qt::Key_Up, key::Up},
    {Qt::Key_Right, key::Right},
    {Qt::Key_Down, key::Down},
    {Qt::Key_Select, key::Select},
    {Qt::Key_Printer, key::Print},
    {Qt::Key_Execute, key::Execute},
    {Qt::Key_Print, key::Snapshot},
    {Qt::Key_SysReq, key::Snapshot},
    {Qt::Key_Insert, key::Insert},
    {Qt::Key_Delete, key::Delete},
    {Qt::Key_Help, key::Help},
    {Qt::Key_Meta, key::Windows},
    {Qt::Key_Menu, key::Menu},
    {Qt::Key_NumLock, key::NumLock},
    {Qt::Key_ScrollLock, key::ScrollLock},
    // Punctuation of the US layout, unshifted and shifted.
    {Qt::Key_Semicolon, key::Semicolon},
    {Qt::Key_Colon, key::Semicolon},
    {Qt::Key_Equal, key::Equals},
    {Qt::Key_Plus, key::Equals},
    {Qt::Key_Comma, key::Comma},
    {Qt::Key_Less, key::Comma},
    {Qt::Key_Minus, key::Minus},
    {Qt::Key_Underscore, key::Minus},
    {Qt::Key_Period, key::Period},
    {Qt::Key_Greater, key::Period},
    {Qt::Key_Slash, key::Slash},
    {Qt::Key_Question, key::Slash},
    {Qt::Key_QuoteLeft, key::Backquote},
    {Qt::Key_AsciiTilde, key::Backquote},
    {Qt::Key_BracketLeft, key::BracketLeft},
    {Qt::Key_BraceLeft, key::BracketLeft},
    {Qt::Key_Backslash, key::Backslash},
    {Qt::Key_Bar, key::Backslash},
    {Qt::Key_BracketRight, key::BracketRight},
    {Qt::Key_BraceRight, key::BracketRight},
    {Qt::Key_Apostrophe, key::Quote},
    {Qt::Key_QuoteDbl, key::Quote},
    // Shifted digits.
    {Qt::Key_ParenRight, key::Digit0},
    {Qt::Key_Exclam, key::Digit0 + 1},
    {Qt::Key_At, key::Digit0 + 2},
    {Qt::Key_NumberSign, key::Digit0 + 3},
    {Qt::Key_Dollar, key::Digit0 + 4},
    {Qt::Key_Percent, key::Digit0 + 5},
    {Qt::Key_AsciiCircum, key::Digit0 + 6},
    {Qt::Key_Ampersand, key::Digit0 + 7},
    {Qt::Key_Asterisk, key::Digit0 + 8},
    {Qt::Key_ParenLeft, key::Digit0 + 9},
};

// The keypad's own codes, for keys that carry the keypad modifier.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_Asterisk, key::Multiply}, {Qt::Key_Plus, key::Add},      {Qt::Key_Minus, key::Subtract},
    {Qt::Key_Period, key::Decimal},    {Qt::Key_Comma, key::Decimal}, {Qt::Key_Slash, key::Divide},
};

}  // namespace

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad goes first because its Qt keys mean other codes elsewhere: Key_Asterisk gives
    // Multiply with the keypad modifier and Digit0 + 8 without it. A keypad key not matched here,
    // such as Enter or an arrow, falls through to the code it shares with the main keyboard.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::Numpad0 + (qtKey - Qt::Key_0);
        for (const KeyCode& k : kKeypad)
            if (k.qt == qtKey) return k.vk;
    }
    // In these ranges both sides run in step, so the offset carries over: Key_C is Key_A + 2 and
    // gives key::A + 2.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return key::Digit0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return key::A + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return key::F1 + (qtKey - Qt::Key_F1);
    for (const KeyCode& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    return 0;
}

int16_t shiftState(Qt::KeyboardModifiers modifiers) {
    // Modifiers other than these three, the keypad's among them, are dropped. Ctrl with Shift sets
    // bits 0 and 1, which makes 3.
    int16_t s = 0;
    if (modifiers & Qt::ShiftModifier) s |= modifier::Shift;
    if (modifiers & Qt::ControlModifier) s |= modifier::Control;
    if (modifiers & Qt::AltModifier) s |= modifier::Alt;
    return s;
}

// The branches are tested in order, and the ranges must come before the general table: its entries
// for shifted digits would otherwise turn key::Digit0 + 1 into Key_Exclam. A code that no branch
// knows gives no value.
std::optional<QtKeyStroke> keyStroke(int vk, bool shift) {
    QtKeyStroke k;
    // A modifier key's own event carries the state before its press, to
    // which QKeyEvent::modifiers() adds the key: Shift's press is Shift's
    // alone.
    if (shift && vk != key::Shift) k.modifiers |= Qt::ShiftModifier;
    if (vk >= key::Digit0 && vk <= key::Digit9) {
        k.key = Qt::Key_0 + (vk - key::Digit0);
        k.text = QChar(u'0' + (vk - key::Digit0));
    } else if (vk >= key::A && vk <= key::Z) {
        k.key = Qt::Key_A + (vk - key::A);
        // Shift changes the text but not the Qt key: key::A + 2 is Key_C with "c", or with "C"
        // when shifted.
        k.text = QChar((shift ? u'A' : u'a') + (vk - key::A));
    } else if (vk >= key::Numpad0 && vk <= key::Numpad9) {
        k.key = Qt::Key_0 + (vk - key::Numpad0);
        // Without this modifier virtualKey would read the stroke as a digit of the main row and
        // give Digit0 onwards, not Numpad0.
        k.modifiers |= Qt::KeypadModifier;
        k.text = QChar(u'0' + (vk - key::Numpad0));
    } else if (const auto* pad = std::find_if(std::begin(kKeypad), std::end(kKeypad),
                                              [vk](const KeyCode& c) { return c.vk == vk; });
               pad != std::end(kKeypad)) {
        // The keypad's operators: their own codes, with the keypad modifier.
        k.key = pad->qt;
        k.modifiers |= Qt::KeypadModifier;
        // The 0 holds the place of the code between Add and Subtract, which kKeypad does not
        // contain, so it is never picked. Decimal has offset 4 and gives '.', in line with
        // Key_Period, the first of its two entries. A code added to kKeypad needs its place here
        // too, or the index picks a wrong text or runs past the end.
        static constexpr char16_t kTexts[] = {u'*', u'+', 0, u'-', u'.', u'/'};  // by code from Multiply
        k.text = QChar(kTexts[vk - key::Multiply]);
    } else if (vk >= key::F1 && vk <= key::F24) {
        k.key = Qt::Key_F1 + (vk - key::F1);
    } else if (vk == key::Tab) {
        // Qt reports Shift+Tab as its own key.
        k.key = shift ? Qt::Key_Backtab : Qt::Key_Tab;
        if (!shift) k.text = QStringLiteral("\t");
    } else {
        // The first entry decides: Enter comes back as Key_Return, not Key_Enter, and Snapshot as
        // Key_Print.
        auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [vk](const KeyCode& c) { return c.vk == vk; });
        if (it == std::end(kKeys)) return std::nullopt;
        k.key = it->qt;
        switch (vk) {
        // For Backspace and Escape the code itself serves as the control character.
        case key::Backspace: k.text = QChar(key::Backspace); break;
        case key::Enter: k.text = QStringLiteral("\r"); break;
        case key::Escape: k.text = QChar(key::Escape); break;
        case key::Space: k.text = QStringLiteral(" "); break;
        default: break;
        }
    }
    return k;
}

}  // namespace paperlet::qt
