#include "platform/qt/qt_keys.h"

#include <algorithm>
#include <iterator>

namespace paperlet::qt {

namespace {

struct KeyCode {
    int qt;
    int vk;
};

// Keys whose code does not follow from a range below. The first entry of a
// code is the key a user's press of that code produces.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},        {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},      {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},      {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},        {Qt::Key_Home, 36},      {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},         {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
    {Qt::Key_Select, 41},     {Qt::Key_Printer, 42},   {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},      {Qt::Key_SysReq, 44},    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},     {Qt::Key_Help, 47},      {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},       {Qt::Key_NumLock, 144},  {Qt::Key_ScrollLock, 145},
    // Punctuation of the US layout, unshifted and shifted.
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    // Shifted digits.
    {Qt::Key_ParenRight, 48}, {Qt::Key_Exclam, 49},    {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51}, {Qt::Key_Dollar, 52},    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
};

// The keypad's own codes, for keys that carry the keypad modifier.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

}  // namespace

int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
        for (const KeyCode& k : kKeypad)
            if (k.qt == qtKey) return k.vk;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    for (const KeyCode& k : kKeys)
        if (k.qt == qtKey) return k.vk;
    return 0;
}

int16_t shiftState(Qt::KeyboardModifiers modifiers) {
    int16_t s = 0;
    if (modifiers & Qt::ShiftModifier) s |= 1;
    if (modifiers & Qt::ControlModifier) s |= 2;
    if (modifiers & Qt::AltModifier) s |= 4;
    return s;
}

std::optional<QtKeyStroke> keyStroke(int vk, bool shift) {
    QtKeyStroke k;
    // A modifier key's own event carries the state before its press, to
    // which QKeyEvent::modifiers() adds the key: Shift's press is Shift's
    // alone.
    if (shift && vk != 16) k.modifiers |= Qt::ShiftModifier;
    if (vk >= 48 && vk <= 57) {
        k.key = Qt::Key_0 + (vk - 48);
        k.text = QChar(u'0' + (vk - 48));
    } else if (vk >= 65 && vk <= 90) {
        k.key = Qt::Key_A + (vk - 65);
        k.text = QChar((shift ? u'A' : u'a') + (vk - 65));
    } else if (vk >= 96 && vk <= 105) {
        k.key = Qt::Key_0 + (vk - 96);
        k.modifiers |= Qt::KeypadModifier;
        k.text = QChar(u'0' + (vk - 96));
    } else if (const auto* pad = std::find_if(std::begin(kKeypad), std::end(kKeypad),
                                              [vk](const KeyCode& c) { return c.vk == vk; });
               pad != std::end(kKeypad)) {
        // The keypad's operators: their own codes, with the keypad modifier.
        k.key = pad->qt;
        k.modifiers |= Qt::KeypadModifier;
        static constexpr char16_t kTexts[] = {u'*', u'+', 0, u'-', u'.', u'/'};  // by code from 106
        k.text = QChar(kTexts[vk - 106]);
    } else if (vk >= 112 && vk <= 135) {
        k.key = Qt::Key_F1 + (vk - 112);
    } else if (vk == 9) {
        // Qt reports Shift+Tab as its own key.
        k.key = shift ? Qt::Key_Backtab : Qt::Key_Tab;
        if (!shift) k.text = QStringLiteral("\t");
    } else {
        auto it = std::find_if(std::begin(kKeys), std::end(kKeys), [vk](const KeyCode& c) { return c.vk == vk; });
        if (it == std::end(kKeys)) return std::nullopt;
        k.key = it->qt;
        switch (vk) {
        case 8: k.text = QChar(8); break;
        case 13: k.text = QStringLiteral("\r"); break;
        case 27: k.text = QChar(27); break;
        case 32: k.text = QStringLiteral(" "); break;
        default: break;
        }
    }
    return k;
}

}  // namespace paperlet::qt
