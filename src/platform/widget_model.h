#pragma once
// The widget model every backend shares: what each widget holds, which kind
// takes which property and the values it accepts, the defaults a new widget
// gets, and the pixels its settings give it.
//
// A backend keeps no settings of its own: it reads them from `WidgetSettings` when it
// creates, paints or places the native thing.

#include "platform/widget_toolkit.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace paperlet {

// The highest system colour index the toolkit knows.
inline constexpr int kHighestSystemColor = 24;

struct TextLines;

// Whether the toolkit accepts a colour value: an RGB value with a zero high
// byte, or a system colour from 0 to kHighestSystemColor.
bool isValidColor(int32_t value);

// A font as set.
struct FontSettings {
    std::u16string name;
    float size = 8;  // points
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    friend bool operator==(const FontSettings&, const FontSettings&) = default;
};

// A font shared by every widget that uses the same settings. A backend derives
// from it to keep its native font beside the settings.
struct Font {
    virtual ~Font() = default;
    FontSettings settings;
    int lineHeight = 0;  // the height of a line of text in pixels, as the backend measures it
};
using FontRef = std::shared_ptr<const Font>;

// Whole pixels of the surface: the rectangle from (x, y), w wide and h high.
struct PixelRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    // Whether every pixel of `o` is one of these.
    bool covers(const PixelRect& o) const {
        return o.empty() || (!empty() && o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h);
    }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    PixelRect united(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const int32_t l = std::min(x, o.x), t = std::min(y, o.y);
        const int32_t r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
        return {l, t, r - l, b - t};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What only some widgets have: a tool tip, which few are given, and a line's
// end points. Kept out of line, so that each of the tens of thousands of text
// boxes a form may hold does not carry them.
struct WidgetExtras {
    std::u16string toolTip;  // raw, as the host gave it
    std::u16string accessibleName;  // the logic's name for a screen reader, if any
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// An owned value on the heap, null until first written, copied with its owner.
template <typename T>
class OwnedValue {
public:
    OwnedValue() = default;
    OwnedValue(const OwnedValue& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    OwnedValue(OwnedValue&&) noexcept = default;
    OwnedValue& operator=(const OwnedValue& o) {
        if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    OwnedValue& operator=(OwnedValue&&) noexcept = default;
    ~OwnedValue() = default;

    const T* get() const { return p_.get(); }
    T& ensure() {
        if (!p_) p_ = std::make_unique<T>();
        return *p_;
    }

private:
    std::unique_ptr<T> p_;
};

// Every setting of one widget, as last set. A form may hold tens of thousands
// of these, so the fields are packed as their ranges allow (the property
// table's checks keep every value within its field) and the rare ones live in
// `extras`: 168 bytes, three to a block of the deque that holds them.
struct WidgetSettings {
    // What a grid refill reads and writes of each of its thousands of cells
    // comes first, within 64 bytes: one cache line where the block allows.
    WidgetId id = 0;
    WidgetKind kind = WidgetKind::TextBox;
    bool visible = false;
    bool enabled = true;
    bool locked = false;
    bool tabStop = false;
    bool cell = false;      // held and painted by the grid of cells, no native widget
    int32_t index = 0;
    PixelRect bounds;       // the pixels it covers, outline included
    int32_t backColor = 0;
    std::u16string text;
    int8_t alignment = 0, borderStyle = 0, shape = 0, backStyle = 0, fillStyle = 0;
    // Drawn mirrored, on a right-to-left form: `bounds` are then already
    // placed from the right, and the look turns the inside round as well.
    bool mirrored = false;
    int16_t borderWidth = 1;
    int16_t value = 0, min = 0, max = 0, smallChange = 1, largeChange = 1;
    float left = 0, top = 0, width = 0, height = 0;
    int32_t foreColor = 0, fillColor = 0, borderColor = 0;
    int64_t tabKey = 0;  // place in the tab order: smaller goes first
    FontRef font;
    void* native = nullptr;  // the backend's widget, when it has one of its own
    // Where the rows of a long text are (shown_text.h), found when it was set.
    std::shared_ptr<const TextLines> lines;

    // The tool tip and the line's ends: the defaults until one is set.
    const WidgetExtras& extras() const { return extras_.get() ? *extras_.get() : kNoExtras; }
    // The same to change, made on first use.
    WidgetExtras& ensureExtras() { return extras_.ensure(); }
    const std::u16string& toolTip() const { return extras().toolTip; }

private:
    static const WidgetExtras kNoExtras;
    OwnedValue<WidgetExtras> extras_;
};

// -- Kinds --------------------------------------------------------------------

using KindSet = uint8_t;
constexpr KindSet kindBit(WidgetKind k) { return KindSet(1u << unsigned(k)); }
constexpr bool hasKind(KindSet s, WidgetKind k) { return (s & kindBit(k)) != 0; }

inline constexpr KindSet kAllKinds = 0x7F;
// Kinds that show a text in a font.
inline constexpr KindSet kFontKinds = kindBit(WidgetKind::TextBox) | kindBit(WidgetKind::ComboBox) |
                                      kindBit(WidgetKind::CheckBox) | kindBit(WidgetKind::Label);
// Kinds that take the focus and have a place in the Tab key's order.
inline constexpr KindSet kFocusKinds = kindBit(WidgetKind::TextBox) | kindBit(WidgetKind::ComboBox) |
                                       kindBit(WidgetKind::CheckBox) | kindBit(WidgetKind::VScrollBar);
inline constexpr KindSet kDrawingKinds = kindBit(WidgetKind::Shape) | kindBit(WidgetKind::Line);

inline bool isFontKind(WidgetKind k) { return hasKind(kFontKinds, k); }
inline bool isFocusKind(WidgetKind k) { return hasKind(kFocusKinds, k); }
inline bool isDrawing(WidgetKind k) { return hasKind(kDrawingKinds, k); }

// "TextBox", "ComboBox", ... as the dump names them.
std::string_view kindName(WidgetKind k);

// -- Properties ---------------------------------------------------------------

enum class ValueType : uint8_t { Float, Bool, Int, Text };

// How a value is checked before a widget takes it.
enum class Check : uint8_t {
    Any,         // any value of the type
    Coordinate,  // finite, within the reach of a layout
    Extent,      // a coordinate that is not negative
    FontSize,    // above 0 and up to 2048 points
    Color,       // isValidColor
    Range,       // lo..hi
    AtLeast,     // lo or more
    ScrollRange, // between the bar's Min and Max, whichever way round
    Refused,     // read back, never set (a combo box's height follows its font)
};

// One row of the property table: a property, the kinds that take it and the
// values they accept. A property may have several rows for different kinds.
struct PropertyRule {
    Prop prop;
    std::string_view name;  // "Left", "BackColor": the toolkit's own name of it
    ValueType type;
    KindSet kinds;
    Check check;
    int32_t lo = 0, hi = 0;
};

// The codes the widgets take; anything else, a property the kind does not
// have, or a value of the wrong type fails with InvalidPropertyValue.
//   Colours      0x00BBGGRR, or 0x80000000 | a system colour index 0..24
//   FontSize     above 0 and up to 2048 points (a point is 96/72 pixels)
//   Alignment    0 left, 1 right, 2 centred (check box: 0 box left, 1 box right)
//   BorderStyle  text box, label: 0 none, 1 fixed single;
//                shape, line: 0 transparent, 1 solid, 2 dash, 3 dot,
//                4 dash-dot, 5 dash-dot-dot, 6 inside solid
//   Shape        0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle,
//                5 rounded square
//   BackStyle    0 transparent, 1 opaque (shape, label)
//   FillStyle    0 solid, 1 transparent, 2 horizontal, 3 vertical,
//                4 upward diagonal, 5 downward diagonal, 6 cross, 7 diagonal cross
//   BorderWidth  1..8192 pixels
//   Value        check box 0 clear, 1 ticked, 2 greyed; scroll bar between
//                Min and Max (Min above Max turns the bar round)
//   Min, Max     -32768..32767; SmallChange, LargeChange 1..32767
//   TabIndex     0 or more: the place in the Tab key's order, at most the last
std::span<const PropertyRule> propertyRules();

// The rule for a property of a kind, or null when the kind does not have it.
const PropertyRule* propertyRule(Prop p, WidgetKind k);
std::string_view propertyName(Prop p);

// Whether `w` takes the value under `rule`.
bool accepts(const PropertyRule& rule, const WidgetSettings& w, float v);
bool accepts(const PropertyRule& rule, const WidgetSettings& w, int32_t v);

// One field of the widget dump: its key, the property it shows and the kinds
// that have it, in the order the dump writes them. "font" stands for the whole
// font (name, size and the four styles).
struct DumpField {
    std::string_view key;
    Prop prop;
    KindSet kinds;
};
std::span<const DumpField> dumpFields();

inline constexpr float kMaxCoordinate = 16777215.0f;
inline constexpr int32_t kMaxElementIndex = 32767;
bool validCoordinate(float v);
bool validExtent(float v);

// -- Defaults and geometry ----------------------------------------------------

// The font a new surface starts with.
FontSettings defaultFontSettings();

// The settings a form designer gives a new widget of `w.kind`.
void setDefaults(WidgetSettings& w, const FontRef& font);

// A combo box is this much taller than a line of its text.
inline constexpr int kComboPadding = 8;
int comboHeight(const Font& font);

// Lines and shapes with a wide outline reach beyond their own rectangle.
int outlinePad(const WidgetSettings& w);
// The pixels a widget's settings give it, outline included.
PixelRect pixelBounds(const WidgetSettings& w);
int roundPixel(float v);

// The pixels a painted rectangle covers: both corners included.
struct BackdropRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t color = 0;
};
PixelRect pixelRect(const BackdropRect& r);

// -- Names --------------------------------------------------------------------

// "Texts[3]" to ("Texts", 3); "Starting" to ("Starting", none).
bool parseWidgetName(std::string_view full, std::string_view& name, std::optional<int32_t>& index);

// The text with CR LF, LF and CR all as LF, the line break the backends draw.
std::u16string withLineFeeds(std::u16string_view text);

}  // namespace paperlet
