// The toolkit every backend shares: the widget arrays over the widget model,
// the property checks, loading as a copy of element 0, fonts, the grid of
// cells and the surface. The focus and the Tab key are in model_focus.cpp,
// what the host reads back and does as a user in model_host_access.cpp.
//
// [SECTION] Arrays, creation and fonts
// [SECTION] Toolkit operations

#include "platform/model_toolkit.h"

#include "platform/shown_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace paperlet {

namespace {

// Builds the cache key under which font() files a font: the name, a zero unit, the size's raw bits
// in two units and one unit of style flags. A size of 8.25 has the bits 0x41040000 and gives the
// units 0x4104 and 0x0000; bold with underline gives 1 | 8 = 9. Sizes count as equal only when
// their bits are.
std::u16string fontKey(const FontSettings& s) {
    uint32_t sizeBits = 0;
    static_assert(sizeof sizeBits == sizeof s.size);
    std::memcpy(&sizeBits, &s.size, sizeof sizeBits);
    std::u16string key = s.name;
    // What follows the name is four units long whatever the settings, so two different settings
    // cannot run together into one key.
    key.push_back(u'\0');
    key.push_back(char16_t(sizeBits >> 16));
    key.push_back(char16_t(sizeBits & 0xFFFF));
    key.push_back(char16_t(int(s.bold) | int(s.italic) << 1 | int(s.strikethrough) << 2 | int(s.underline) << 3));
    return key;
}

}  // namespace

// [SECTION] Arrays, creation and fonts ---------------------------------------------

ModelToolkit::ModelToolkit() = default;
// runPostedTasks() holds its own reference to this flag and reads it after each task; that is how
// its loop learns that a task destroyed the toolkit.
ModelToolkit::~ModelToolkit() { *life_ = false; }

// Has to run before the first createWidget(), since create() hands defaultFont_ to setDefaults().
// The reference kept here also holds the default font's use count above one, so font() never
// prunes it.
void ModelToolkit::initialize() { defaultFont_ = font(defaultFontSettings()); }

// Widgets with equal settings share one font object from the cache. A font's settings must
// therefore not be changed in place: the setters copy them, alter the copy and come back here. If
// makeFont() throws, the cache is as it was.
FontRef ModelToolkit::font(const FontSettings& settings) {
    std::u16string key = fontKey(settings);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    FontRef f = makeFont(settings);
    if (fonts_.size() >= pruneFontsAt_) {
        // Forget the fonts no widget uses any more.
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            // A count of one is the map's own reference, so no widget holds the font. The new font
            // is not in the map yet and cannot be swept away here.
            if (it->second.use_count() == 1)
                it = fonts_.erase(it);
            else
                ++it;
        }
        // The next sweep waits until the cache has doubled, so its cost is spread over many new
        // fonts: 100 survivors put it at 200, 20 survivors at the floor of 64.
        pruneFontsAt_ = std::max<size_t>(64, fonts_.size() * 2);
    }
    fonts_.emplace(std::move(key), f);
    return f;
}

// The lenient lookup of the user actions: a missing index means element 0, for an array too.
// findWidget() is the strict one.
WidgetSettings* ModelToolkit::find(std::string_view name, std::optional<int32_t> index) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second->at(index.value_or(0));
}

// Takes a name in the form nameOf() writes and insists on that form: for an array "Cell",
// "Cell[3]" looks up element 3 while plain "Cell" finds nothing, and an index on a widget that is
// no array finds nothing either.
const WidgetSettings* ModelToolkit::findWidget(std::string_view fullName) const {
    std::string_view base;
    std::optional<int32_t> index;
    if (!alive_ || !parseWidgetName(fullName, base, index)) return nullptr;
    auto it = byName_.find(base);
    if (it == byName_.end() || it->second->isArray != index.has_value()) return nullptr;
    return it->second->at(index.value_or(0));
}

// Relies on w.id belonging to a created array; the result of arrayOf() is used unchecked.
std::string ModelToolkit::nameOf(const WidgetSettings& w) const {
    const Array& a = *arrayOf(w.id);
    return a.isArray ? a.name + "[" + std::to_string(w.index) + "]" : a.name;
}

// Rounded to the nearest pixel, halves upwards: a width of 299.5 gives 300. Mirroring works from
// this whole number, not from width_, so mirrored places stay whole pixels.
int32_t ModelToolkit::surfacePixelWidth() const { return int32_t(std::lround(width_)); }
int32_t ModelToolkit::surfacePixelHeight() const { return int32_t(std::lround(height_)); }

// A new widget: with the defaults of its kind, or with every setting of
// `model` but its index and visibility.
WidgetSettings* ModelToolkit::create(Array& a, int32_t index, const WidgetSettings* model) {
    // Creation, a setText() that really alters the text and shiftTexts() each move this count, so
    // an unchanged count means that none of them touched a text.
    ++textChanges_;
    // The address of w goes into the elements, the Tab order and, through the elements, the grid,
    // so the store must never relocate the widgets it already holds.
    WidgetSettings& w = a.store.emplace_back();
    if (model) {
        w = *model;
        // The copied handle is the model's own native widget; the copy has none until
        // nativeCreate() below.
        w.native = nullptr;
        if (w.lines) w.lines = findLines(w.text);  // found in the copy's own text
        w.index = index;
        w.visible = false;
    } else {
        w.id = a.id;
        w.kind = a.kind;
        w.index = index;
        setDefaults(w, defaultFont_);
    }
    // Taken from the array, so an element loaded after groupCells() is a cell from the start and
    // gets no native widget. Mirroring and bounds are settled before nativeCreate() because it is
    // handed the widget as it stands.
    w.cell = a.cells;
    w.mirrored = rightToLeft_;
    w.bounds = placedBounds(w);
    if (w.cell) grid_.cellsMoved();
    // Elements may have gaps: loading index 5 beside element 0 leaves 1 to 4 null, which is why
    // every walk over the elements tests for null.
    if (size_t(index) >= a.elements.size()) a.elements.resize(size_t(index) + 1, nullptr);
    a.elements[size_t(index)] = &w;
    if (!w.cell) {
        try {
            nativeCreate(w, model);
        } catch (...) {
            // The system refused the native widget: the element is not
            // loaded, and a later call may load it again.
            a.elements[size_t(index)] = nullptr;
            // The new widget is the last in the store, so this removes just it; its slot was
            // cleared first and no pointer to it stays behind.
            a.store.pop_back();
            throw;
        }
    }
    // Joins the Tab order only once the native widget exists, so that a failed creation has
    // nothing to take back here.
    if (isFocusKind(a.kind)) tabs_.append(&w);
    return &w;
}

// The loaded elements of `a` become cells of the grid in place, with the
// same settings and the same places in the Tab key's order.
void ModelToolkit::makeCells(Array& a) {
    // Set before the loop, so that elements loaded later follow create()'s path for cells.
    a.cells = true;
    // The grid is given the address of the element list itself and so sees later loads without
    // being told of the column again. The Array must stay where it is, which its unique_ptr sees
    // to.
    grid_.addColumn(&a.elements, a.name);
    for (WidgetSettings* w : a.elements) {
        if (!w) continue;
        // Asked before the native widget is destroyed, as the focus may go with it. It is given
        // back at the end, when w->cell is set and giveFocus() takes the grid's way.
        const bool focused = focusedWidget() == w;
        nativeDestroy(*w);
        w->native = nullptr;
        w->cell = true;
        w->bounds = placedBounds(*w);
        grid_.cellsMoved();
        if (w->visible) markCells(w->bounds);
        if (focused) giveFocus(*w, FocusReason::Other);
    }
}

// Every change that can alter where a widget lies or how large it is ends here: the settings are
// written first, then the pixel bounds are derived from them anew. A native widget is told of it,
// while a cell only has its areas marked for painting.
void ModelToolkit::applyGeometry(WidgetSettings& w) {
    // A combo box's height follows its font and cannot be set by move(), so it is worked out again
    // on each pass; setFont() relies on this.
    if (w.kind == WidgetKind::ComboBox) w.height = float(comboHeight(*w.font));
    w.mirrored = rightToLeft_;
    const PixelRect g = placedBounds(w);
    if (w.cell) {
        // The old area is marked before the bounds are overwritten, or the cell's former picture
        // would stay on the surface. It is marked even when nothing moved, because a new font
        // arrives here too and needs the repaint.
        if (w.visible) {
            markCells(w.bounds);
            if (g != w.bounds) markCells(g);
        }
        // Hidden cells report their move as well: the grid has to know their places by the time
        // they are shown.
        if (g != w.bounds) grid_.cellsMoved();
        w.bounds = g;
        return;
    }
    w.bounds = g;
    nativeChanged(w, Change::Geometry);
}

// Mirrors about the surface's pixel width when the form runs right to left: on 300 pixels, a
// widget at x = 10 and 50 wide lies at 300 - 10 - 50 = 240. The settings keep the unmirrored
// position.
PixelRect ModelToolkit::placedBounds(const WidgetSettings& w) const {
    PixelRect b = pixelBounds(w);
    if (rightToLeft_) b.x = surfacePixelWidth() - b.x - b.w;
    return b;
}

BackdropRect ModelToolkit::placedRect(const BackdropRect& r) const {
    if (!rightToLeft_) return r;
    // Both corners are pixels of the rectangle: column c becomes W - 1 - c.
    const float last = float(surfacePixelWidth() - 1);
    // The corners trade places so that x1 stays the left one: on 100 pixels, columns 10 to 19
    // become 80 to 89.
    BackdropRect m = r;
    m.x1 = last - r.x2;
    m.x2 = last - r.x1;
    return m;
}

// Derives everything afresh from what the caller gave, givenRects_ and the widgets' settings, and
// never from places already mirrored. Any number of turns therefore leaves no drift, and the size
// is reported once, after all is in place.
void ModelToolkit::placeAll() {
    rects_.clear();
    for (const BackdropRect& r : givenRects_) rects_.push_back(placedRect(r));
    for (const auto& a : arrays_)
        for (WidgetSettings* w : a->elements)
            if (w) applyGeometry(*w);
    surfaceChanged(SurfaceChange::Size, {});
}

// The flag has to change before placeAll(), whose helpers read it.
void ModelToolkit::setRightToLeft(bool rtl) {
    if (!alive_ || rtl == rightToLeft_) return;
    rightToLeft_ = rtl;
    placeAll();
}

// For changes of look that leave the bounds alone. A hidden cell has nothing on the surface, so
// nothing is marked; showing it marks it then.
void ModelToolkit::repaint(WidgetSettings& w) {
    if (!w.cell)
        nativeChanged(w, Change::Look);
    else if (w.visible)
        markCells(w.bounds);
}

// font() may throw, and does so before the widget is touched, which then keeps its old font. The
// geometry pass resizes a combo box and serves as the repaint for the rest.
void ModelToolkit::setFont(WidgetSettings& w, const FontSettings& settings) {
    w.font = font(settings);
    applyGeometry(w);
}

// [SECTION] Toolkit operations -----------------------------------------------------

Status ModelToolkit::createWidget(WidgetId id, WidgetKind kind, std::string_view name, bool isArray) {
    if (!alive_) return Status::Unexpected;
    // An enum can carry any number of its underlying type, so the range is checked; this needs
    // VScrollBar to stay the last kind.
    if (uint8_t(kind) > uint8_t(WidgetKind::VScrollBar)) return Status::InvalidArgument;
    // Brackets are kept for the element names nameOf() builds; a name holding them could not be
    // told from an element's.
    if (name.empty() || name.find_first_of("[]") != std::string_view::npos) return Status::InvalidArgument;
    if (arrayOf(id) || byName_.find(name) != byName_.end()) return Status::InvalidArgument;
    try {
        auto a = std::make_unique<Array>();
        a->name = std::string(name);
        a->id = id;
        a->kind = kind;
        a->isArray = isArray;
        Array& ref = *a;
        arrays_.push_back(std::move(a));
        // The id is the index into byId_, so ids with gaps leave null entries and a large id costs
        // a long table.
        if (id >= byId_.size()) byId_.resize(size_t(id) + 1, nullptr);
        byId_[id] = &ref;
        byName_.emplace(ref.name, &ref);
        try {
            create(ref, 0, nullptr);
        } catch (const std::bad_alloc&) {
            // Nothing of the array stays: the same call may be made again.
            byName_.erase(ref.name);
            // The maps are cleared before the array goes, since ref, and the name just used for
            // the erase, live in it.
            byId_[id] = nullptr;
            arrays_.pop_back();
            throw;
        }
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

// Turns text box arrays into the columns of the one grid, in the order of ids. The whole list is
// checked before anything is changed, so an unknown, repeated or unsuitable id leaves all widgets
// as they were. An empty list succeeds even when a grid exists.
Status ModelToolkit::groupCells(std::span<const WidgetId> ids) {
    if (!alive_) return Status::Unexpected;
    if (ids.empty()) return Status::Success;
    if (hasGrid_) return Status::InvalidArgument;
    std::vector<Array*> columns;
    for (WidgetId id : ids) {
        Array* a = arrayOf(id);
        if (!a || !a->isArray || a->kind != WidgetKind::TextBox ||
            std::find(columns.begin(), columns.end(), a) != columns.end())
            return Status::InvalidArgument;
        columns.push_back(a);
    }
    try {
        // The grid comes before its cells: makeCells() may have to hand it the focus of a widget
        // that becomes a cell.
        nativeCreateGrid(*columns.front()->at(0));
        hasGrid_ = true;
        for (Array* a : columns) makeCells(*a);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

// The new element copies element 0 as it is now, not the defaults of its kind, and starts hidden.
// Index 0 is loaded by createWidget() and so answers ElementAlreadyLoaded.
Status ModelToolkit::loadElement(WidgetId array, int32_t index) {
    if (!alive_) return Status::Unexpected;
    Array* found = arrayOf(array);
    if (!found) return Status::ElementNotLoaded;
    Array& a = *found;
    if (!a.isArray || index < 0 || index > kMaxElementIndex) return Status::InvalidArgument;
    if (a.at(index)) return Status::ElementAlreadyLoaded;
    try {
        create(a, index, a.at(0));
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

// The rule for this property and kind is asked before any field is written, so a refused value
// changes nothing. The switch only stores; applyGeometry() after it does the rest for all the
// cases that do not return by themselves.
Status ModelToolkit::setFloat(WidgetRef ref, Prop p, float v) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Float || !accepts(*rule, *w, v)) return Status::InvalidPropertyValue;
    switch (p) {
    case Prop::Left: w->left = v; break;
    case Prop::Top: w->top = v; break;
    case Prop::Width: w->width = v; break;
    case Prop::Height: w->height = v; break;
    case Prop::X1: w->ensureExtras().x1 = v; break;
    case Prop::Y1: w->ensureExtras().y1 = v; break;
    case Prop::X2: w->ensureExtras().x2 = v; break;
    case Prop::Y2: w->ensureExtras().y2 = v; break;
    case Prop::FontSize: {
        // A copy, because the font object is shared: a size written into it would reach every
        // widget that uses it.
        FontSettings style = w->font->settings;
        style.size = v;
        setFont(*w, style);
        return Status::Success;
    }
    default: return Status::InvalidPropertyValue;
    }
    applyGeometry(*w);
    return Status::Success;
}

// Gives the values as they were set, unmirrored on a right-to-left form; fillState() is what
// reports places as drawn. On failure, out is left untouched.
Status ModelToolkit::getFloat(WidgetRef ref, Prop p, float& out) {
    if (!alive_) return Status::Unexpected;
    const WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Float) return Status::InvalidPropertyValue;
    switch (p) {
    case Prop::Left: out = w->left; break;
    case Prop::Top: out = w->top; break;
    case Prop::Width: out = w->width; break;
    case Prop::Height: out = w->height; break;
    case Prop::X1: out = w->extras().x1; break;
    case Prop::Y1: out = w->extras().y1; break;
    case Prop::X2: out = w->extras().x2; break;
    case Prop::Y2: out = w->extras().y2; break;
    case Prop::FontSize: out = w->font->settings.size; break;
    default: return Status::InvalidPropertyValue;
    }
    return Status::Success;
}

// Hiding or disabling the focused widget runs focus handlers through passFocusOn(), and these may
// end the surface. That is why alive_ is asked again before the native widget is told.
Status ModelToolkit::setBool(WidgetRef ref, Prop p, bool v) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Bool) return Status::InvalidPropertyValue;
    switch (p) {
    case Prop::Visible:
        // The setting first: hiding the focused widget moves the Tab key on,
        // and that must see it hidden.
        if (w->cell) {
            if (w->visible == v) return Status::Success;
            w->visible = v;
            // The Tab order must know of the change before passFocusOn() looks for the next stop,
            // or it could choose this same widget.
            tabs_.stopChanged(w);
            markCells(w->bounds);
            if (!v) passFocusOn(*w);
            return Status::Success;
        }
        w->visible = v;
        tabs_.stopChanged(w);
        // The focus moves on before the native widget hides, so that no
        // platform sends it where it would of its own accord.
        if (!v) passFocusOn(*w);
        if (alive_) nativeChanged(*w, Change::Visible);
        return Status::Success;
    case Prop::Enabled:
        w->enabled = v;
        tabs_.stopChanged(w);
        if (w->cell) {
            repaint(*w);
            if (!v) passFocusOn(*w);
            return Status::Success;
        }
        if (!v) passFocusOn(*w);
        if (alive_) nativeChanged(*w, Change::Enabled);
        return Status::Success;
    case Prop::Locked:
        // Kept for the read-back: these widgets never edit anyway.
        w->locked = v;
        return Status::Success;
    case Prop::TabStop:
        w->tabStop = v;
        tabs_.stopChanged(w);
        return Status::Success;
    case Prop::FontBold:
    case Prop::FontItalic:
    case Prop::FontStrikethru:
    case Prop::FontUnderline: {
        FontSettings style = w->font->settings;
        bool& field = p == Prop::FontBold         ? style.bold
                      : p == Prop::FontItalic     ? style.italic
                      : p == Prop::FontStrikethru ? style.strikethrough
                                                  : style.underline;
        // An unchanged flag spares the key, the lookup and a geometry pass.
        if (field == v) return Status::Success;
        field = v;
        setFont(*w, style);
        return Status::Success;
    }
    default:
        return Status::InvalidPropertyValue;
    }
}

// Visible and Enabled are the widget's own flags; whether the surface is shown or the form enabled
// does not enter into them.
Status ModelToolkit::getBool(WidgetRef ref, Prop p, bool& out) {
    if (!alive_) return Status::Unexpected;
    const WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Bool) return Status::InvalidPropertyValue;
    const FontSettings& f = w->font->settings;
    switch (p) {
    case Prop::Visible: out = w->visible; break;
    case Prop::Enabled: out = w->enabled; break;
    case Prop::Locked: out = w->locked; break;
    case Prop::TabStop: out = w->tabStop; break;
    case Prop::FontBold: out = f.bold; break;
    case Prop::FontItalic: out = f.italic; break;
    case Prop::FontStrikethru: out = f.strikethrough; break;
    case Prop::FontUnderline: out = f.underline; break;
    default: return Status::InvalidPropertyValue;
    }
    return Status::Success;
}

Status ModelToolkit::setInt(WidgetRef ref, Prop p, int32_t v) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Int || !accepts(*rule, *w, v)) return Status::InvalidPropertyValue;
    // For settings that alter the picture but not the bounds: stores v in the field's own, often
    // narrower type and repaints. The property's rule has to keep v within that type, as the cast
    // does not check.
    auto look = [&](auto& field) {
        field = static_cast<std::remove_reference_t<decltype(field)>>(v);
        repaint(*w);
        return Status::Success;
    };
    const bool bar = w->kind == WidgetKind::VScrollBar;
    switch (p) {
    case Prop::BackColor: return look(w->backColor);
    case Prop::ForeColor: return look(w->foreColor);
    case Prop::FillColor: return look(w->fillColor);
    case Prop::BorderColor: return look(w->borderColor);
    case Prop::TabIndex:
        tabs_.moveTo(w, v);
        return Status::Success;
    case Prop::Value:
        // Only a scroll bar reports its value to the sink; for the other kinds a new value is just
        // a new look. setScrollValue() does nothing when the value is the same.
        if (!bar) return look(w->value);
        // The bar reports the change as it happens.
        setScrollValue(*w, v, false);
        return Status::Success;
    case Prop::Min:
    case Prop::Max: {
        (p == Prop::Min ? w->min : w->max) = int16_t(v);
        // A range that no longer holds the value pulls it in, and the bar
        // reports that change like any other.
        const int32_t before = w->value;
        // Min may be larger than Max, so the two are ordered before clamping. With a range of 0 to
        // 100 and a value of 50, setting Max to 30 pulls the value to 30 and reports it; setting
        // Max to 60 reports nothing.
        w->value = std::clamp(w->value, std::min(w->min, w->max), std::max(w->min, w->max));
        // The native bar hears of the range in either case, and before the handler runs, so that a
        // handler finds it up to date.
        nativeChanged(*w, Change::Scroll);
        if (w->value != before) valueChanged(*w);
        return Status::Success;
    }
    case Prop::SmallChange:
    case Prop::LargeChange:
        (p == Prop::SmallChange ? w->smallChange : w->largeChange) = int16_t(v);
        nativeChanged(*w, Change::Scroll);
        return Status::Success;
    case Prop::Alignment: return look(w->alignment);
    case Prop::BorderStyle:
        // On a drawing the border can count towards the bounds, so they are worked out again; on
        // other kinds it is only a matter of look.
        if (isDrawing(w->kind)) {
            w->borderStyle = int8_t(v);
            applyGeometry(*w);
            return Status::Success;
        }
        return look(w->borderStyle);
    case Prop::Shape: return look(w->shape);
    case Prop::BackStyle: return look(w->backStyle);
    case Prop::FillStyle: return look(w->fillStyle);
    case Prop::BorderWidth:
        w->borderWidth = int16_t(v);
        applyGeometry(*w);
        return Status::Success;
    default:
        return Status::InvalidPropertyValue;
    }
}

Status ModelToolkit::getInt(WidgetRef ref, Prop p, int32_t& out) {
    if (!alive_) return Status::Unexpected;
    const WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Int) return Status::InvalidPropertyValue;
    switch (p) {
    case Prop::BackColor: out = w->backColor; break;
    case Prop::ForeColor: out = w->foreColor; break;
    case Prop::FillColor: out = w->fillColor; break;
    case Prop::BorderColor: out = w->borderColor; break;
    // Not a stored setting but the place in the Tab order, so it can change when another widget is
    // moved there.
    case Prop::TabIndex: out = tabs_.position(w); break;
    case Prop::Value: out = w->value; break;
    case Prop::Min: out = w->min; break;
    case Prop::Max: out = w->max; break;
    case Prop::SmallChange: out = w->smallChange; break;
    case Prop::LargeChange: out = w->largeChange; break;
    case Prop::Alignment: out = w->alignment; break;
    case Prop::BorderStyle: out = w->borderStyle; break;
    case Prop::Shape: out = w->shape; break;
    case Prop::BackStyle: out = w->backStyle; break;
    case Prop::FillStyle: out = w->fillStyle; break;
    case Prop::BorderWidth: out = w->borderWidth; break;
    default: return Status::InvalidPropertyValue;
    }
    return Status::Success;
}

Status ModelToolkit::setText(WidgetRef ref, Prop p, std::u16string_view v) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    const PropertyRule* rule = propertyRule(p, w->kind);
    if (!rule || rule->type != ValueType::Text) return Status::InvalidPropertyValue;
    try {
        switch (p) {
        // The test for an empty text comes before memcmp, since an empty view may carry a null
        // pointer, which memcmp must not be given even for zero bytes.
        case Prop::Text: {
            // Grid refills set thousands of texts, most of them as they were.
            // Compared as bytes: a character-by-character loop costs a refill
            // more than the copy it saves.
            if (w->text.size() == v.size() &&
                (v.empty() || std::memcmp(w->text.data(), v.data(), v.size() * sizeof(char16_t)) == 0))
                return Status::Success;
            ++textChanges_;
            // A long text has its rows found (and only a long one: the
            // settings' far end need not be read for the others).
            const bool wasLong = w->text.size() > kWholeText;
            // Within the capacity, which a refill's short texts mostly are:
            // a copy, without assign's general replacing.
            if (v.size() <= w->text.capacity()) {
                w->text.clear();
                w->text.append(v.data(), v.size());
            } else {
                w->text.assign(v);
            }
            // wasLong matters when a short text replaces a long one: without it the rows found in
            // the old text would stay and point past the new one.
            if (wasLong || v.size() > kWholeText) w->lines = findLines(w->text);
            repaint(*w);
            return Status::Success;
        }
        case Prop::FontName: {
            if (w->font->settings.name == v) return Status::Success;
            FontSettings style = w->font->settings;
            style.name.assign(v);
            setFont(*w, style);
            return Status::Success;
        }
        case Prop::ToolTipText:
            if (w->toolTip() == v) return Status::Success;
            w->ensureExtras().toolTip.assign(v);
            // A cell has no native widget to tell; its tip is only stored.
            if (!w->cell) nativeChanged(*w, Change::ToolTip);
            return Status::Success;
        default:
            return Status::InvalidPropertyValue;
        }
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
}

// Moves texts between rows instead of setting each anew: with 5 rows and by = 2, row 0 takes the
// text of row 2, row 1 that of row 3 and row 2 that of row 4. Every array is checked for loaded
// rows first, so false means that nothing was touched.
bool ModelToolkit::shiftTexts(std::span<const WidgetId> arrays, int32_t rows, int32_t by) {
    // The bounds on by also keep its negation below from overflowing.
    if (!alive_ || rows <= 0 || by == 0 || by <= -rows || by >= rows) return false;
    for (WidgetId id : arrays) {
        const Array* a = arrayOf(id);
        if (!a || a->elements.size() < size_t(rows)) return false;
        for (int32_t r = 0; r < rows; ++r)
            if (!a->elements[size_t(r)]) return false;
    }
    ++textChanges_;
    PixelRect cells;  // round the visible cells that changed, marked once
    const auto changed = [&](WidgetSettings& w) {
        if (!w.cell)
            repaint(w);
        else if (w.visible)
            cells = cells.united(w.bounds);
    };
    const int32_t shift = by > 0 ? by : -by;
    for (WidgetId id : arrays) {
        const std::vector<WidgetSettings*>& e = arrayOf(id)->elements;
        // Row r takes row r + by's text, each read before it is overwritten.
        // Thousands of cells: a move touches only what a refill would, the
        // first bytes of the settings; a long text's rows go with it, and a
        // short one has none. The rows left over are left empty.
        const int32_t step = by > 0 ? 1 : -1;
        // The walk starts at the end the texts move towards: upwards from row 0 for a positive by,
        // downwards from the last row for a negative one. The other way round, a row would be
        // overwritten before its text was passed on.
        int32_t r = by > 0 ? 0 : rows - 1;
        for (int32_t k = 0; k < rows - shift; ++k, r += step) {
            WidgetSettings& to = *e[size_t(r)];
            WidgetSettings& from = *e[size_t(r + by)];
            // Only a long text has rows (and the settings' far end need not
            // be read for the others).
            if (to.text.size() > kWholeText || from.text.size() > kWholeText) to.lines = std::move(from.lines);
            to.text = std::move(from.text);
            from.text.clear();
            changed(to);
        }
        for (int32_t k = 0; k < shift; ++k, r += step) changed(*e[size_t(r)]);
    }
    // Stays empty when all the changed cells are hidden; then there is nothing to paint.
    if (!cells.empty()) markCells(cells);
    return true;
}

// Everything is checked before the first write, so a refused call leaves the widget where it was.
// A width or height not given stays as it is, and one geometry pass serves all four values, where
// setFloat() would make one for each.
Status ModelToolkit::move(WidgetRef ref, float left, float top, std::optional<float> width, std::optional<float> height) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    if (w->kind == WidgetKind::Line) return Status::InvalidPropertyValue;
    if (height && w->kind == WidgetKind::ComboBox) return Status::InvalidPropertyValue;
    if (!validCoordinate(left) || !validCoordinate(top)) return Status::InvalidPropertyValue;
    if ((width && !validExtent(*width)) || (height && !validExtent(*height))) return Status::InvalidPropertyValue;
    w->left = left;
    w->top = top;
    if (width) w->width = *width;
    if (height) w->height = *height;
    applyGeometry(*w);
    return Status::Success;
}

Status ModelToolkit::setFocus(WidgetRef ref) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    // A hidden or disabled widget takes no focus; asking it to is an error,
    // not a silent no-op.
    if (!isFocusKind(w->kind) || !w->visible || !w->enabled) return Status::InvalidArgument;
    // Handlers may run in here, so nothing of the widget is used afterwards.
    giveFocus(*w, FocusReason::Other);
    return Status::Success;
}

// Sends one Size report on either path: placeAll() ends with its own.
Status ModelToolkit::setSurfaceWidth(float v) {
    if (!alive_) return Status::Unexpected;
    if (!validExtent(v)) return Status::InvalidPropertyValue;
    width_ = v;
    // A right-to-left form is placed from its right edge, which moved.
    if (rightToLeft_)
        placeAll();
    else
        surfaceChanged(SurfaceChange::Size, {});
    return Status::Success;
}

// Mirroring is about the width alone, so a new height moves no widget.
Status ModelToolkit::setSurfaceHeight(float v) {
    if (!alive_) return Status::Unexpected;
    if (!validExtent(v)) return Status::InvalidPropertyValue;
    height_ = v;
    surfaceChanged(SurfaceChange::Size, {});
    return Status::Success;
}

Status ModelToolkit::setSurfaceBackColor(int32_t color) {
    if (!alive_) return Status::Unexpected;
    if (!isValidColor(color)) return Status::InvalidPropertyValue;
    backColor_ = color;
    surfaceChanged(SurfaceChange::BackColor, {});
    return Status::Success;
}

// Rectangles are kept twice, as given and as placed, at the same index in both lists; placeAll()
// rebuilds the second from the first.
Status ModelToolkit::paintRectangle(float x1, float y1, float x2, float y2, int32_t color) {
    if (!alive_) return Status::Unexpected;
    if (!validCoordinate(x1) || !validCoordinate(y1) || !validCoordinate(x2) || !validCoordinate(y2) ||
        !isValidColor(color))
        return Status::InvalidPropertyValue;
    try {
        givenRects_.push_back(BackdropRect{x1, y1, x2, y2, color});
        rects_.push_back(placedRect(givenRects_.back()));
    } catch (const std::bad_alloc&) {
        // Keeps the two lists equally long. If the second push failed, the first list has one too
        // many; if the first one failed, they are level and nothing is removed.
        if (givenRects_.size() > rects_.size()) givenRects_.pop_back();
        return Status::OutOfMemory;
    }
    surfaceChanged(SurfaceChange::Backdrop, pixelRect(rects_.back()));
    return Status::Success;
}

void ModelToolkit::yield() {
    if (alive_) processMessages();
}

// The sink is not owned: it has to outlive its use here or be replaced first. Null is allowed and
// silences the reports, which test for it before each call.
void ModelToolkit::setEventSink(ToolkitEvents* sink) { sink_ = sink; }

// Tasks run in the order they were posted, at the next runPostedTasks(). The queue is filled
// before the wake-up, so that whoever wakes finds the task. Once the surface is gone, new tasks
// are dropped.
void ModelToolkit::post(std::function<void()> task) {
    if (!alive_) return;
    posted_.push_back(std::move(task));
    wakeForTasks();
}

void ModelToolkit::runPostedTasks() {
    // A copy of the pointer, not a look at the member: after a task has destroyed the toolkit,
    // life_ is gone with it. For the same reason the loop reads the flag before posted_.
    const std::shared_ptr<bool> life = life_;
    while (*life && !posted_.empty()) {
        // Taken out of the queue before it runs, so a task that itself calls runPostedTasks() is
        // not run twice. Tasks posted meanwhile join the end and run in this same loop.
        std::function<void()> task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
}

Status ModelToolkit::setAccessibleName(WidgetRef ref, std::u16string_view name) {
    if (!alive_) return Status::Unexpected;
    WidgetSettings* w = find(ref);
    if (!w) return Status::ElementNotLoaded;
    try {
        w->ensureExtras().accessibleName.assign(name);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

// The lines are not owned. The line now at the top is noted, so that valueChanged() announces a
// scroll only once another line has come there; setting null puts the note back to 0.
void ModelToolkit::setGridLines(const GridLines* lines) {
    gridLines_ = lines;
    shownLine_ = lines && alive_ ? lines->firstShownLine() : 0;
}

// From here on the operations answer Unexpected and no focus is reported. The object itself lives
// on and life_ stays true, so tasks already queued may still run.
void ModelToolkit::surfaceGone() {
    alive_ = false;
    reportedFocus_ = nullptr;
}

}  // namespace paperlet
