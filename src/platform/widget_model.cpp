/*
 * Holds the rules for widget properties as constant tables and answers questions from them: which
 * kinds have a property, which values it takes, what a new widget starts with and which pixels it
 * covers. The rows of kRules are turned into a lookup by property and kind at compile time;
 * propertyRule() finds a row there and accepts() judges a value against it. setDefaults() writes
 * starting values straight into the settings without passing through accepts(). The pixel
 * functions derive whole-pixel rectangles from the float geometry, and two text helpers split
 * indexed names and normalise line ends. Nothing here changes at run time except the settings and
 * outputs a caller passes in.
 */
#include "platform/widget_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace paperlet {

namespace {

constexpr uint32_t kSystemBit = 0x80000000u;
// The upper bound is inclusive; accepts() also demands a size above zero.
constexpr float kMaxFontSize = 2048;
// Must stay within int16_t, or rulesFitTheirFields() stops the build.
constexpr int32_t kMaxBorderWidth = 8192;

using enum WidgetKind;
// A line is placed by its two end points, so the box properties Left, Top, Width and Height leave
// it out.
constexpr KindSet kNotLine = kAllKinds & ~kindBit(Line);
constexpr KindSet kNotDrawing = kAllKinds & ~kDrawingKinds;
constexpr KindSet kBar = kindBit(VScrollBar);
constexpr KindSet kShape = kindBit(Shape);
constexpr KindSet kTextLabel = kindBit(TextBox) | kindBit(Label);

// A property has several rows when its limits differ by kind: Alignment runs 0 to 2 for a text box
// or label but 0 to 1 for a check box. Such rows should have disjoint kinds, since RuleIndex keeps
// the first match and would ignore a later one. A combo box's Height has a row of its own with
// Check::Refused, so the property exists there but no value is accepted.
constexpr PropertyRule kRules[] = {
    {Prop::Left, "Left", ValueType::Float, kNotLine, Check::Coordinate},
    {Prop::Top, "Top", ValueType::Float, kNotLine, Check::Coordinate},
    {Prop::Width, "Width", ValueType::Float, kNotLine, Check::Extent},
    {Prop::Height, "Height", ValueType::Float, kNotLine & ~kindBit(ComboBox), Check::Extent},
    {Prop::Height, "Height", ValueType::Float, kindBit(ComboBox), Check::Refused},
    {Prop::X1, "X1", ValueType::Float, kindBit(Line), Check::Coordinate},
    {Prop::Y1, "Y1", ValueType::Float, kindBit(Line), Check::Coordinate},
    {Prop::X2, "X2", ValueType::Float, kindBit(Line), Check::Coordinate},
    {Prop::Y2, "Y2", ValueType::Float, kindBit(Line), Check::Coordinate},
    {Prop::FontSize, "FontSize", ValueType::Float, kFontKinds, Check::FontSize},
    {Prop::Visible, "Visible", ValueType::Bool, kAllKinds, Check::Any},
    {Prop::Enabled, "Enabled", ValueType::Bool, kNotDrawing, Check::Any},
    {Prop::Locked, "Locked", ValueType::Bool, kindBit(TextBox) | kindBit(ComboBox), Check::Any},
    {Prop::TabStop, "TabStop", ValueType::Bool, kFocusKinds, Check::Any},
    {Prop::FontBold, "FontBold", ValueType::Bool, kFontKinds, Check::Any},
    {Prop::FontItalic, "FontItalic", ValueType::Bool, kFontKinds, Check::Any},
    {Prop::FontStrikethru, "FontStrikethru", ValueType::Bool, kFontKinds, Check::Any},
    {Prop::FontUnderline, "FontUnderline", ValueType::Bool, kFontKinds, Check::Any},
    {Prop::BackColor, "BackColor", ValueType::Int, kFontKinds | kShape, Check::Color},
    {Prop::ForeColor, "ForeColor", ValueType::Int, kFontKinds, Check::Color},
    {Prop::FillColor, "FillColor", ValueType::Int, kShape, Check::Color},
    {Prop::BorderColor, "BorderColor", ValueType::Int, kDrawingKinds, Check::Color},
    {Prop::TabIndex, "TabIndex", ValueType::Int, kFocusKinds, Check::AtLeast, 0},
    {Prop::Value, "Value", ValueType::Int, kindBit(CheckBox), Check::Range, 0, 2},
    {Prop::Value, "Value", ValueType::Int, kBar, Check::ScrollRange},
    {Prop::Min, "Min", ValueType::Int, kBar, Check::Range, -32768, 32767},
    {Prop::Max, "Max", ValueType::Int, kBar, Check::Range, -32768, 32767},
    {Prop::SmallChange, "SmallChange", ValueType::Int, kBar, Check::Range, 1, 32767},
    {Prop::LargeChange, "LargeChange", ValueType::Int, kBar, Check::Range, 1, 32767},
    {Prop::Alignment, "Alignment", ValueType::Int, kTextLabel, Check::Range, 0, 2},
    {Prop::Alignment, "Alignment", ValueType::Int, kindBit(CheckBox), Check::Range, 0, 1},
    {Prop::BorderStyle, "BorderStyle", ValueType::Int, kTextLabel, Check::Range, 0, 1},
    {Prop::BorderStyle, "BorderStyle", ValueType::Int, kDrawingKinds, Check::Range, 0, 6},
    {Prop::Shape, "Shape", ValueType::Int, kShape, Check::Range, 0, 5},
    {Prop::BackStyle, "BackStyle", ValueType::Int, kShape | kindBit(Label), Check::Range, 0, 1},
    {Prop::FillStyle, "FillStyle", ValueType::Int, kShape, Check::Range, 0, 7},
    {Prop::BorderWidth, "BorderWidth", ValueType::Int, kDrawingKinds, Check::Range, 1, kMaxBorderWidth},
    {Prop::Text, "Text", ValueType::Text, kFontKinds, Check::Any},
    {Prop::FontName, "FontName", ValueType::Text, kFontKinds, Check::Any},
    {Prop::ToolTipText, "ToolTipText", ValueType::Text, kNotDrawing, Check::Any},
};

// The kinds here are chosen apart from those in kRules: "enabled" is listed for the drawing kinds
// too, though Enabled has no rule for them. A reader of this table therefore can't count on
// propertyRule() finding a row for each pair.
constexpr DumpField kDumpFields[] = {
    {"visible", Prop::Visible, kAllKinds},
    {"enabled", Prop::Enabled, kAllKinds},
    {"left", Prop::Left, kNotLine},
    {"top", Prop::Top, kNotLine},
    {"width", Prop::Width, kNotLine},
    {"height", Prop::Height, kNotLine},
    {"x1", Prop::X1, kindBit(Line)},
    {"y1", Prop::Y1, kindBit(Line)},
    {"x2", Prop::X2, kindBit(Line)},
    {"y2", Prop::Y2, kindBit(Line)},
    {"text", Prop::Text, kFontKinds},
    {"backColor", Prop::BackColor, kFontKinds | kShape},
    {"foreColor", Prop::ForeColor, kFontKinds},
    {"font", Prop::FontName, kFontKinds},
    {"toolTip", Prop::ToolTipText, kFontKinds},
    {"locked", Prop::Locked, kFontKinds},
    {"tabStop", Prop::TabStop, kFontKinds | kBar},
    {"value", Prop::Value, kindBit(CheckBox) | kBar},
    {"min", Prop::Min, kBar},
    {"max", Prop::Max, kBar},
    {"smallChange", Prop::SmallChange, kBar},
    {"largeChange", Prop::LargeChange, kBar},
    {"alignment", Prop::Alignment, kindBit(Label)},
    {"shape", Prop::Shape, kShape},
    {"backStyle", Prop::BackStyle, kShape},
    {"fillStyle", Prop::FillStyle, kShape},
    {"fillColor", Prop::FillColor, kShape},
    {"borderStyle", Prop::BorderStyle, kTextLabel | kDrawingKinds},
    {"borderColor", Prop::BorderColor, kDrawingKinds},
    {"borderWidth", Prop::BorderWidth, kDrawingKinds},
    {"tabIndex", Prop::TabIndex, kFocusKinds},
};

constexpr int32_t sysColor(int index) { return systemColor(index); }

// The packed fields of WidgetSettings hold every value the table accepts.
constexpr bool rulesFitTheirFields() {
    for (const PropertyRule& r : kRules) {
        // Only fixed integer ranges can be checked at compile time. A scroll bar's Value has no
        // fixed range, but it lies between Min and Max, whose own rows are checked below.
        if (r.type != ValueType::Int || r.check != Check::Range) continue;
        switch (r.prop) {
        case Prop::Alignment:
        case Prop::BorderStyle:
        case Prop::Shape:
        case Prop::BackStyle:
        case Prop::FillStyle:
            // These are held to eight bits; a row with a limit of 200 would fail here, as INT8_MAX
            // is 127.
            if (r.lo < INT8_MIN || r.hi > INT8_MAX) return false;
            break;
        case Prop::Value:
        case Prop::Min:
        case Prop::Max:
        case Prop::SmallChange:
        case Prop::LargeChange:
        case Prop::BorderWidth:
            // Sixteen bits for these: Min and Max use that range in full, from -32768 to 32767.
            if (r.lo < INT16_MIN || r.hi > INT16_MAX) return false;
            break;
        default:
            break;
        }
    }
    return true;
}
// Widening a row beyond its group's limits breaks the build here instead of cutting values short
// at run time.
static_assert(rulesFitTheirFields());
#if defined(__GLIBCXX__) && UINTPTR_MAX == UINT64_MAX
// Three to a block of the deque (512 bytes in libstdc++).
static_assert(sizeof(WidgetSettings) <= 512 / 3);
#endif

}  // namespace

const WidgetExtras WidgetSettings::kNoExtras{};

// Two forms pass: a plain colour with an empty high byte, such as 0x00FFFFFF, and a system colour
// with the top bit set, such as 0x80000005 for index 5. 0x01000000 is neither. cssColor() relies
// on this check before it indexes its table with the low byte.
bool isValidColor(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    if ((v & kSystemBit) == 0) return (v & 0xFF000000u) == 0;
    // Everything below the high byte is the index, so 0x80000105 is refused
    // rather than read as index 5.
    return (v & 0x7F000000u) == 0 && (v & 0x00FFFFFFu) <= uint32_t(kHighestSystemColor);
}

std::string_view kindName(WidgetKind k) {
    switch (k) {
    case TextBox: return "TextBox";
    case ComboBox: return "ComboBox";
    case CheckBox: return "CheckBox";
    case Label: return "Label";
    case Shape: return "Shape";
    case Line: return "Line";
    case VScrollBar: return "VScrollBar";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// Both spans view constant arrays, so they stay valid for the whole run.
std::span<const PropertyRule> propertyRules() { return kRules; }
std::span<const DumpField> dumpFields() { return kDumpFields; }

namespace {

// Both counts rest on ToolTipText and VScrollBar being the last enumerators. One added after them
// must take their place here, or lookups for it return null or "?".
constexpr size_t kPropCount = size_t(Prop::ToolTipText) + 1;
constexpr size_t kKindCount = size_t(WidgetKind::VScrollBar) + 1;

// Every set and get looks its rule up, a grid refill thousands of times: the
// table by property and kind, made once from the rows above.
struct RuleIndex {
    // Null where the kind doesn't have the property.
    const PropertyRule* rule[kPropCount][kKindCount] = {};
    std::string_view name[kPropCount] = {};

    constexpr RuleIndex() {
        for (const PropertyRule& r : kRules) {
            const size_t p = size_t(r.prop);
            // The first row of a property gives its name, so rows sharing a property should spell
            // it alike.
            if (name[p].empty()) name[p] = r.name;
            for (size_t k = 0; k < kKindCount; ++k)
                if (!rule[p][k] && hasKind(r.kinds, WidgetKind(k))) rule[p][k] = &r;
        }
    }
};

// Built at compile time; its pointers lead into kRules, which lives as long as the program.
constexpr RuleIndex kRuleIndex;

}  // namespace

// Null means the kind has no such property, and callers must check for it. Values outside either
// enum also give null instead of reading past the table.
const PropertyRule* propertyRule(Prop p, WidgetKind k) {
    if (size_t(p) >= kPropCount || size_t(k) >= kKindCount) return nullptr;
    return kRuleIndex.rule[size_t(p)][size_t(k)];
}

std::string_view propertyName(Prop p) {
    if (size_t(p) >= kPropCount) return "?";
    const std::string_view n = kRuleIndex.name[size_t(p)];
    // A property without any row has an empty name in the index.
    return n.empty() ? "?" : n;
}

bool validCoordinate(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
// Zero is a valid extent, a negative one is not; NaN and infinities fail here as in
// validCoordinate().
bool validExtent(float v) { return std::isfinite(v) && v >= 0 && v <= kMaxCoordinate; }

// The overload for Float properties. Integer checks and Check::Refused end in the default and
// accept nothing, which is what keeps a combo box's Height from being set.
bool accepts(const PropertyRule& rule, const WidgetSettings&, float v) {
    switch (rule.check) {
    case Check::Any: return true;
    case Check::Coordinate: return validCoordinate(v);
    case Check::Extent: return validExtent(v);
    case Check::FontSize: return std::isfinite(v) && v > 0 && v <= kMaxFontSize;
    default: return false;
    }
}

bool accepts(const PropertyRule& rule, const WidgetSettings& w, int32_t v) {
    switch (rule.check) {
    case Check::Any: return true;
    case Check::Color: return isValidColor(v);
    case Check::Range: return v >= rule.lo && v <= rule.hi;
    case Check::AtLeast: return v >= rule.lo;
    // Min may be greater than Max: with 100 and 0, values 0 to 100 pass. The limits are those w
    // holds now, so with the defaults 0 and 32767 a Value of -5 is refused until Min or Max is
    // lowered.
    case Check::ScrollRange: return v >= std::min(w.min, w.max) && v <= std::max(w.min, w.max);
    default: return false;
    }
}

FontSettings defaultFontSettings() {
    FontSettings f;
    f.name = u"DejaVu Sans";
    // In points: the web toolkit turns 8 into 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    f.size = 8;
    return f;
}

// The kind must be set beforehand, as it selects the case. Fields not assigned for that kind keep
// what they held, so this is no full reset of a used widget.
void setDefaults(WidgetSettings& e, const FontRef& font) {
    e.font = font;
    e.left = 0;
    e.top = 0;
    e.width = 81;
    e.height = 33;
    switch (e.kind) {
    case TextBox:
        e.backColor = sysColor(5);
        e.foreColor = sysColor(8);
        e.borderStyle = 1;
        e.tabStop = true;
        break;
    case ComboBox:
        e.backColor = sysColor(5);
        e.foreColor = sysColor(8);
        e.tabStop = true;
        // Replaces the 33 set above, because a combo box's height follows its font. The font must
        // not be null here.
        e.height = float(comboHeight(*font));
        break;
    case CheckBox:
        e.backColor = sysColor(15);
        e.foreColor = sysColor(18);
        e.tabStop = true;
        break;
    case Label:
        e.backColor = sysColor(15);
        e.foreColor = sysColor(18);
        e.backStyle = 1;
        break;
    case Shape:
        e.backColor = sysColor(5);
        e.backStyle = 0;
        e.borderColor = sysColor(8);
        e.borderStyle = 1;
        e.borderWidth = 1;
        e.fillColor = 0;
        e.fillStyle = 1;
        e.shape = 0;
        break;
    case Line:
        e.borderColor = sysColor(8);
        e.borderStyle = 1;
        e.borderWidth = 1;
        // With a start at (0, 0) the line spans 81 by 33 pixels, both ends counted, the same as
        // the default box.
        e.ensureExtras().x2 = 80;
        e.ensureExtras().y2 = 32;
        break;
    case VScrollBar:
        // A bar is upright, so the common 81 by 33 gives way to a narrow, tall box.
        e.width = 17;
        e.height = 81;
        e.min = 0;
        e.max = 32767;
        e.value = 0;
        e.smallChange = 1;
        e.largeChange = 1;
        e.tabStop = true;
        break;
    }
}

int comboHeight(const Font& font) { return font.lineHeight + kComboPadding; }

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int roundPixel(float v) { return int(std::lround(v)); }

// The pixels to add on each side of the geometry so that the stroke fits. Integer division
// applies: a width of 3 gives 3 / 2 + 1 = 2 for a line and 1 for a centred shape outline.
int outlinePad(const WidgetSettings& e) {
    if (e.kind == Line) return e.borderWidth / 2 + 1;
    // A centred outline lies half outside the figure; an inside one does not.
    if (e.kind == Shape && e.borderStyle >= 1 && e.borderStyle <= 5) return e.borderWidth / 2;
    // Shapes with border style 0 or 6 end here, as do the other kinds.
    return 0;
}

// The default line from (0, 0) to (80, 32) with width 1 has a pad of 1 and yields {-1, -1, 83,
// 35}. The end points may come in either order.
PixelRect pixelBounds(const WidgetSettings& e) {
    const int pad = outlinePad(e);
    if (e.kind == Line) {
        const WidgetExtras& x = e.extras();
        const int ax = roundPixel(x.x1), ay = roundPixel(x.y1), bx = roundPixel(x.x2), by = roundPixel(x.y2);
        // Both end points are pixels of the line.
        const int l = std::min(ax, bx), t = std::min(ay, by);
        const int r = std::max(ax, bx), b = std::max(ay, by);
        return {l - pad, t - pad, r - l + 1 + 2 * pad, b - t + 1 + 2 * pad};
    }
    // Position and size are rounded separately, so moving a widget by a fraction never changes its
    // pixel size. Left 0.5 and width 10.5 give 1 and 11.
    return {roundPixel(e.left) - pad, roundPixel(e.top) - pad, roundPixel(e.width) + 2 * pad,
            roundPixel(e.height) + 2 * pad};
}

// Corners may come in any order and both belong to the rectangle: x from 10 to 14 is 5 wide, and
// equal corners still cover one pixel.
PixelRect pixelRect(const BackdropRect& r) {
    const int ax = roundPixel(r.x1), ay = roundPixel(r.y1), bx = roundPixel(r.x2), by = roundPixel(r.y2);
    const int l = std::min(ax, bx), t = std::min(ay, by);
    return {l, t, std::max(ax, bx) - l + 1, std::max(ay, by) - t + 1};
}

// Splits "Name[3]" into "Name" and 3; without a bracket the whole text is the name and index is
// emptied. On failure both outputs are left untouched. The name is a view into full, so it must
// not outlive that text.
bool parseWidgetName(std::string_view full, std::string_view& name, std::optional<int32_t>& index) {
    const size_t open = full.find('[');
    if (open == std::string_view::npos) {
        name = full;
        index.reset();
        return true;
    }
    // The second test demands at least one character between the brackets: in "Name[]" open is 4
    // and the size 6, and 6 > 5 refuses it. back() is fine here, as a '[' was found.
    if (full.back() != ']' || open + 2 > full.size() - 1) return false;
    int32_t i = 0;
    const char* first = full.data() + open + 1;
    const char* last = full.data() + full.size() - 1;
    auto [ptr, ec] = std::from_chars(first, last, i);
    // The number must fill the brackets exactly, so "a[1x]", "a[1][2]" and an index too large for
    // int32_t all fail. A minus sign is accepted, a plus sign or a space is not.
    if (ec != std::errc() || ptr != last) return false;
    name = full.substr(0, open);
    index = i;
    return true;
}

// Turns CR LF and a lone CR into one LF each and keeps existing LFs: "a\r\nb\rc" becomes
// "a\nb\nc". The result is never longer than the input, so one reservation is enough.
std::u16string withLineFeeds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            // Skips the LF of a pair, which would otherwise come out as a second line break; the
            // bound check covers a CR at the very end.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace paperlet
