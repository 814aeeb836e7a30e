// Qt keys and the virtual-key codes the logic works with.

#include "platform/qt/qt_keys.h"

#include <gtest/gtest.h>

namespace paperlet::qt {
namespace {

// Checks the translation between Qt keys and virtual-key codes in both directions: virtualKey
// turns a Qt key with its modifiers into a code, keyStroke turns a code back into a key press, and
// shiftState packs the modifiers into bits. The third test chains keyStroke into virtualKey, so a
// change to one mapping usually needs its match in the other.
TEST(VirtualKeys, QtKeysMapToTheirCodes) {
    struct {
        int qt;
        Qt::KeyboardModifiers modifiers;
        // 0 stands for a key without a code. The keypad modifier can change the answer: plus is
        // 107 on the keypad and 187 elsewhere, and a keypad 7 is 103.
        int vk;
    } const kCases[] = {
        {Qt::Key_Backspace, {}, 8},   {Qt::Key_Tab, {}, 9},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Return, {}, 13},     {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, {}, 27},     {Qt::Key_Space, {}, 32},
        {Qt::Key_PageUp, {}, 33},     {Qt::Key_PageDown, {}, 34},
        {Qt::Key_End, {}, 35},        {Qt::Key_Home, {}, 36},
        {Qt::Key_Left, {}, 37},       {Qt::Key_Up, {}, 38},
        {Qt::Key_Right, {}, 39},      {Qt::Key_Down, {}, 40},
        {Qt::Key_Down, Qt::KeypadModifier, 40},  // the keypad's arrows without Num Lock
        {Qt::Key_Insert, {}, 45},     {Qt::Key_Delete, {}, 46},
        {Qt::Key_0, {}, 48},          {Qt::Key_9, {}, 57},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49},  // Shift+1
        {Qt::Key_ParenRight, Qt::ShiftModifier, 48},
        {Qt::Key_A, {}, 65},          {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_F1, {}, 112},        {Qt::Key_F12, {}, 123},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Comma, {}, 188},     {Qt::Key_Period, {}, 190},
        {Qt::Key_unknown, {}, 0},     {Qt::Key_VolumeUp, {}, 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(virtualKey(c.qt, c.modifiers), c.vk) << std::hex << c.qt;
}

TEST(VirtualKeys, TheModifierStateIsShiftCtrlAltFromBitZero) {
    EXPECT_EQ(shiftState({}), 0);
    EXPECT_EQ(shiftState(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftState(Qt::AltModifier), 4);
    // The Meta key adds no bit: 1 + 2 + 4 = 7.
    EXPECT_EQ(shiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier), 7);
}

TEST(VirtualKeys, EveryCodeAUserCanPressComesBackAsItself) {
    // Digits, letters, keypad digits and function keys are represented by the ends of their
    // ranges: 48 and 57, 65 and 90, 96 and 105, 112 and 123.
    for (int vk : {8, 9, 13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46, 48, 57, 65, 90, 96, 105, 112, 123}) {
        for (bool shift : {false, true}) {
            const auto stroke = keyStroke(vk, shift);
            // Stops the test here, as the lines below dereference the stroke.
            ASSERT_TRUE(stroke.has_value()) << vk;
            EXPECT_EQ(virtualKey(stroke->key, stroke->modifiers), vk) << vk << (shift ? " shifted" : "");
            EXPECT_EQ(bool(stroke->modifiers & Qt::ShiftModifier), shift) << vk;
        }
    }
    // Qt reports Shift+Tab as a key of its own, so the shifted stroke must use that key for the
    // round trip to give 9.
    EXPECT_EQ(keyStroke(9, true)->key, Qt::Key_Backtab);
    EXPECT_EQ(keyStroke(65, true)->text, QStringLiteral("A"));
    EXPECT_FALSE(keyStroke(0, false).has_value());
    EXPECT_FALSE(keyStroke(255, false).has_value());
    EXPECT_FALSE(keyStroke(-1, false).has_value());
}

}  // namespace
}  // namespace paperlet::qt
