#include "platform/qt/qt_colors.h"

namespace paperlet::qt {

namespace {

constexpr uint32_t kSystemBit = 0x80000000u;

struct SystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The usual system colour indexes and the palette entries that play their part.
constexpr SystemColor kSystemColors[kHighestSystemColor + 1] = {
    {QPalette::Active, QPalette::Mid},              // 0 scroll bar
    {QPalette::Active, QPalette::Dark},             // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Active, QPalette::Mid},              // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 window background
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Button},           // 10 active border
    {QPalette::Active, QPalette::Button},           // 11 inactive border
    {QPalette::Active, QPalette::Mid},              // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 selection background
    {QPalette::Active, QPalette::HighlightedText},  // 14 selection text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Dark},             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Disabled, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 tool-tip text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 tool-tip background
};

}  // namespace

QColor resolveColor(int32_t value, const QPalette& palette) {
    if (!isValidColor(value)) return QColor(Qt::black);
    const auto v = static_cast<uint32_t>(value);
    if (v & kSystemBit) {
        const SystemColor& s = kSystemColors[v & 0xFFu];
        return palette.color(s.group, s.role);
    }
    return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

}  // namespace paperlet::qt
