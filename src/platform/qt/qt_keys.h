#pragma once
// Qt keys and the virtual-key codes the logic works with (key::Code).

#include "platform/input_policy.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

namespace paperlet::qt {

// The virtual-key code of a Qt key, 0 for a key that has none. Punctuation
// follows the US layout, shifted or not ("!" is the key of "1").
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The modifier state as the logic reads it: bit 0 Shift, bit 1 Ctrl, bit 2 Alt.
int16_t shiftState(Qt::KeyboardModifiers modifiers);

// The key event a user's press of `vk` produces: Qt key, modifiers and text.
struct QtKeyStroke {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};
std::optional<QtKeyStroke> keyStroke(int vk, bool shift);

}  // namespace paperlet::qt
