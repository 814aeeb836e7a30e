// The Qt backend of the widget toolkit.
//
// [SECTION] Helpers: kinds, value checks, the Tab key's order, shared fonts
// [SECTION] Impl: widget arrays, creation and copying, events
// [SECTION] Toolkit operations
// [SECTION] Read-back
// [SECTION] User actions and rendering

#include "platform/qt/qt_toolkit.h"

#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_widgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTextDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>
#include <utility>

namespace paperlet::qt {

// [SECTION] Helpers ----------------------------------------------------------------

namespace {

// Widget geometry beyond this is not something Qt can lay out.
constexpr float kMaxCoordinate = 16777215.0f;
constexpr int32_t kMaxElementIndex = 32767;
constexpr float kMaxFontSize = 2048;
constexpr int32_t kMaxBorderWidth = 8192;
constexpr double kMaxRenderScale = 64;
constexpr int kMaxImageSide = 32767;

constexpr int32_t sysColor(int index) { return systemColor(index); }

bool isFontKind(WidgetKind k) {
    return k == WidgetKind::TextBox || k == WidgetKind::ComboBox || k == WidgetKind::CheckBox ||
           k == WidgetKind::Label;
}

// The kinds that take the focus and have a place in the Tab key's order.
bool isFocusKind(WidgetKind k) {
    return k == WidgetKind::TextBox || k == WidgetKind::ComboBox || k == WidgetKind::CheckBox ||
           k == WidgetKind::VScrollBar;
}

bool isDrawing(WidgetKind k) { return k == WidgetKind::Shape || k == WidgetKind::Line; }

bool validCoordinate(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool validExtent(float v) { return std::isfinite(v) && v >= 0 && v <= kMaxCoordinate; }
bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

std::u16string toU16(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }
QString fromU16(std::u16string_view s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
bool sameText(const QString& a, std::u16string_view b) { return QStringView(b.data(), qsizetype(b.size())) == a; }

// A sink does not throw, but nothing may unwind through Qt's event delivery.
template <typename F>
void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

struct Array {
    std::string name;
    WidgetId id = 0;
    WidgetKind kind = WidgetKind::TextBox;
    bool isArray = false;
    bool cells = false;              // its elements are cells of the grid
    std::vector<Element*> elements;  // by index, null where none is loaded
    std::vector<std::unique_ptr<Element>> cellStore;  // the cells' settings

    Element* at(int32_t i) const { return i >= 0 && size_t(i) < elements.size() ? elements[size_t(i)] : nullptr; }
};

// The Tab key's order of the focusable widgets. Sending a widget to the front
// or the back only gives it a new key, so the long run of "TabIndex 0" that
// sets a form's order stays linear; the list is sorted again when it is read.
class TabOrder {
public:
    void append(Element* e) {
        e->tabKey = ++back_;
        order_.push_back(e);
    }

    void moveTo(Element* e, int32_t position) {
        const auto n = int32_t(order_.size());
        position = std::min(position, n - 1);
        if (position <= 0) {
            e->tabKey = --front_;
            dirty_ = true;
        } else if (position == n - 1) {
            e->tabKey = ++back_;
            dirty_ = true;
        } else {
            sorted();
            order_.erase(order_.begin() + this->position(e));
            order_.insert(order_.begin() + position, e);
            for (size_t i = 0; i < order_.size(); ++i) order_[i]->tabKey = int64_t(i) + 1;
            front_ = 0;
            back_ = int64_t(order_.size());
        }
    }

    // An element that moves to a new place in memory keeps its place here.
    void replace(const Element* old, Element* now) {
        std::replace(order_.begin(), order_.end(), const_cast<Element*>(old), now);
    }

    int32_t position(const Element* e) const {
        const auto& o = sorted();
        auto it = std::lower_bound(o.begin(), o.end(), e->tabKey,
                                   [](const Element* x, int64_t key) { return x->tabKey < key; });
        return int32_t(it - o.begin());
    }

    // Sorting only brings the cached order up to date.
    const std::vector<Element*>& sorted() const {
        if (dirty_) {
            std::sort(order_.begin(), order_.end(), [](const Element* a, const Element* b) { return a->tabKey < b->tabKey; });
            dirty_ = false;
        }
        return order_;
    }

private:
    mutable std::vector<Element*> order_;
    int64_t front_ = 0;
    int64_t back_ = 0;
    mutable bool dirty_ = false;
};

// Fonts shared by every widget that uses the same one.
class FontCache {
public:
    FontRef get(const FontStyle& wanted) {
        uint32_t sizeBits = 0;
        static_assert(sizeof sizeBits == sizeof wanted.size);
        std::memcpy(&sizeBits, &wanted.size, sizeof sizeBits);
        const int flags = int(wanted.bold) | int(wanted.italic) << 1 | int(wanted.strikethrough) << 2 |
                          int(wanted.underline) << 3;
        const QString key = wanted.name + QChar(0) + QString::number(sizeBits, 16) + QChar(0) + QString::number(flags);
        if (auto it = fonts_.constFind(key); it != fonts_.constEnd()) return it.value();

        auto style = std::make_shared<FontStyle>(wanted);
        QFont f;
        if (!wanted.name.isEmpty()) f.setFamily(wanted.name);
        // Points to pixels at 96 dots per inch whatever the screen says, so
        // that a form lays out the same everywhere.
        f.setPixelSize(std::max(1, int(std::lround(double(wanted.size) * 96.0 / 72.0))));
        f.setBold(wanted.bold);
        f.setItalic(wanted.italic);
        f.setStrikeOut(wanted.strikethrough);
        f.setUnderline(wanted.underline);
        style->font = f;
        style->lineHeight = QFontMetrics(f).height();
        if (fonts_.size() >= pruneAt_) prune();
        fonts_.insert(key, style);
        return style;
    }

private:
    // Forget the fonts no widget uses any more.
    void prune() {
        for (auto it = fonts_.begin(); it != fonts_.end();) {
            if (it.value().use_count() == 1)
                it = fonts_.erase(it);
            else
                ++it;
        }
        pruneAt_ = std::max<qsizetype>(64, fonts_.size() * 2);
    }

    QHash<QString, FontRef> fonts_;
    qsizetype pruneAt_ = 64;
};

// Qt posts every new widget a polish request, which waits in the event queue
// until the event loop runs. A widget deleted with an event waiting has the
// whole queue searched for it: tens of thousands of widgets built without the
// event loop running in between would take seconds to go. Showing or
// rendering a widget polishes it anyway.
void dropPolishRequest(QWidget* w) { QCoreApplication::removePostedEvents(w, QEvent::PolishRequest); }

// The settings a form designer gives a new widget of each kind.
void setDefaults(Element& e, const FontRef& font) {
    e.font = font;
    e.left = 0;
    e.top = 0;
    e.width = 81;
    e.height = 33;
    switch (e.kind) {
    case WidgetKind::TextBox:
        e.backColor = sysColor(5);
        e.foreColor = sysColor(8);
        e.borderStyle = 1;
        e.tabStop = true;
        break;
    case WidgetKind::ComboBox:
        e.backColor = sysColor(5);
        e.foreColor = sysColor(8);
        e.tabStop = true;
        e.height = float(comboHeight(*font));
        break;
    case WidgetKind::CheckBox:
        e.backColor = sysColor(15);
        e.foreColor = sysColor(18);
        e.tabStop = true;
        break;
    case WidgetKind::Label:
        e.backColor = sysColor(15);
        e.foreColor = sysColor(18);
        e.backStyle = 1;
        break;
    case WidgetKind::Shape:
        e.backColor = sysColor(5);
        e.backStyle = 0;
        e.borderColor = sysColor(8);
        e.borderStyle = 1;
        e.borderWidth = 1;
        e.fillColor = 0;
        e.fillStyle = 1;
        e.shape = 0;
        break;
    case WidgetKind::Line:
        e.borderColor = sysColor(8);
        e.borderStyle = 1;
        e.borderWidth = 1;
        e.x2 = 80;
        e.y2 = 32;
        break;
    case WidgetKind::VScrollBar:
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

// "Texts[3]" to ("Texts", 3); "Starting" to ("Starting", none).
bool parseName(std::string_view full, std::string_view& name, std::optional<int32_t>& index) {
    const size_t open = full.find('[');
    if (open == std::string_view::npos) {
        name = full;
        index.reset();
        return true;
    }
    if (full.back() != ']' || open + 2 > full.size() - 1) return false;
    int32_t i = 0;
    const char* first = full.data() + open + 1;
    const char* last = full.data() + full.size() - 1;
    auto [ptr, ec] = std::from_chars(first, last, i);
    if (ec != std::errc() || ptr != last) return false;
    name = full.substr(0, open);
    index = i;
    return true;
}

}  // namespace

// [SECTION] Impl -------------------------------------------------------------------

struct QtToolkit::Impl final : ElementOwner {
    explicit Impl(QWidget* parent) {
        installAccessibility();
        FontStyle style;
        style.name = QStringLiteral("DejaVu Sans");
        style.size = 8;
        defaultFont = fonts.get(style);
        surface = new SurfaceWidget(parent, this);
        surface->backColor = sysColor(15);
        surface->resize(int(width), int(height));
    }

    ~Impl() {
        sink = nullptr;
        alive = false;
        if (surface) delete surface.data();
    }

    QPointer<SurfaceWidget> surface;
    bool alive = true;  // false once the surface is gone
    ToolkitEvents* sink = nullptr;
    std::vector<std::unique_ptr<Array>> arrays;  // in creation order
    std::unordered_map<WidgetId, Array*> byId;
    std::map<std::string, Array*, std::less<>> byName;
    TabOrder tabs;
    FontCache fonts;
    FontRef defaultFont;
    Element* reportedFocus = nullptr;  // the widget the sink last heard gained the focus
    QPointer<CellGridWidget> grid;     // the one holding the cells, once there are any
    float width = 640;
    float height = 480;

    Element* find(WidgetRef r) const {
        auto it = byId.find(r.id);
        return it == byId.end() ? nullptr : it->second->at(r.index);
    }

    Element* find(std::string_view name, std::optional<int32_t> index) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second->at(index.value_or(0));
    }

    std::string nameOf(const Element& e) const {
        const Array& a = *byId.at(e.id);
        return a.isArray ? a.name + "[" + std::to_string(e.index) + "]" : a.name;
    }

    static WidgetRef refOf(const Element& e) { return WidgetRef{e.id, e.index}; }

    Element* focusedElement() const {
        QWidget* fw = QApplication::focusWidget();
        if (!fw) return nullptr;
        if (grid && fw == grid.data()) return grid->currentCell();
        Element* e = elementOf(fw);
        return e && e->owner == this ? e : nullptr;
    }

    // Whether the Tab key may stop at the widget.
    bool tabReaches(const Element& e) const {
        return e.tabStop && e.visible && e.enabled && surface->isVisible() && enabledInForm(e);
    }

    // -- What a widget or a cell does alike ------------------------------------

    // Enabled, and on an enabled surface.
    static bool enabledInForm(const Element& e) {
        return e.grid ? e.enabled && e.grid->isEnabled() : e.widget->isEnabled();
    }

    // Whether a click gives the widget the focus.
    static bool takesClickFocus(const Element& e) {
        if (e.grid) return enabledInForm(e);
        return e.widget->isEnabled() && (e.widget->focusPolicy() & Qt::ClickFocus);
    }

    static void giveFocus(Element& e, Qt::FocusReason reason) {
        if (e.grid)
            e.grid->focusCell(e, reason);
        else
            e.widget->setFocus(reason);
    }

    void dropFocus(Element& e) {
        if (!e.grid)
            e.widget->clearFocus();
        else if (focusedElement() == &e)
            e.grid->clearFocus();
    }

    static void repaint(Element& e) {
        if (e.grid)
            e.grid->updateCell(e);
        else
            e.widget->update();
    }

    // A cell that can no longer hold the focus passes it on, as Qt does for a
    // widget that is hidden or disabled.
    void cellUnreachable(Element& e) {
        if (focusedElement() != &e) return;
        surfaceTabMove(true, true);
        if (alive && focusedElement() == &e) e.grid->clearFocus();
    }

    QWidget* widgetOf(const Element& e) const { return e.grid ? static_cast<QWidget*>(e.grid) : e.widget; }

    // -- Creation --------------------------------------------------------------

    // A new widget: with the defaults of its kind, or with every setting of
    // `model` but its index and visibility.
    Element* create(Array& a, int32_t index, const Element* model) {
        if (a.cells) return createCell(a, index, model);
        Element* e = nullptr;
        QWidget* sheet = surface->sheetForNewWidget();
        if (a.kind == WidgetKind::VScrollBar)
            e = &(new ScrollBarWidget(sheet, this, a.id, index))->e;
        else
            e = &(new PaintedWidget(sheet, this, a.id, a.kind, index))->e;
        if (model) {
            Element copy = *model;
            copy.owner = this;
            copy.widget = e->widget;
            copy.index = index;
            copy.visible = false;
            *e = std::move(copy);
        } else {
            setDefaults(*e, defaultFont);
        }
        if (size_t(index) >= a.elements.size()) a.elements.resize(size_t(index) + 1, nullptr);
        a.elements[size_t(index)] = e;

        QWidget* w = e->widget;
        dropPolishRequest(w);
        const QString name = QString::fromStdString(nameOf(*e));
        w->setObjectName(name);
        w->setAccessibleName(name);
        w->hide();
        if (!e->enabled) w->setEnabled(false);
        if (model && !model->toolTip.isEmpty() && model->widget)
            w->setToolTip(model->widget->toolTip());  // shares the converted text
        else
            applyToolTip(*e);
        applyGeometry(*e);
        if (a.kind == WidgetKind::VScrollBar) syncScrollBar(static_cast<ScrollBarWidget&>(*w));
        if (isFocusKind(a.kind)) tabs.append(e);
        return e;
    }

    // A new cell of the grid, a copy of `model` but for its index, hidden.
    Element* createCell(Array& a, int32_t index, const Element* model) {
        auto cell = std::make_unique<Element>();
        if (model) {
            *cell = *model;
            cell->index = index;
            cell->visible = false;
        } else {
            cell->id = a.id;
            cell->kind = a.kind;
            cell->index = index;
            setDefaults(*cell, defaultFont);
        }
        cell->owner = this;
        cell->widget = nullptr;
        cell->grid = grid;
        cell->cellRect = widgetGeometry(*cell);
        if (size_t(index) >= a.elements.size()) a.elements.resize(size_t(index) + 1, nullptr);
        Element* e = cell.get();
        a.cellStore.push_back(std::move(cell));
        a.elements[size_t(index)] = e;
        tabs.append(e);
        return e;
    }

    // The loaded elements of `a` become cells of the grid in place, with the
    // same settings and the same places in the Tab key's order.
    void makeCells(Array& a) {
        a.cells = true;
        grid->addColumn(&a.elements, QString::fromStdString(a.name));
        for (Element*& slot : a.elements) {
            if (!slot) continue;
            Element* old = slot;
            auto cell = std::make_unique<Element>(*old);
            cell->widget = nullptr;
            cell->grid = grid;
            cell->cellRect = widgetGeometry(*cell);
            tabs.replace(old, cell.get());
            const bool focused = focusedElement() == old;
            if (reportedFocus == old) reportedFocus = cell.get();
            slot = cell.get();
            a.cellStore.push_back(std::move(cell));
            old->owner = nullptr;
            delete old->widget;  // and `old` with it
            if (slot->visible) grid->updateCell(*slot);
            if (focused) giveFocus(*slot, Qt::OtherFocusReason);
        }
    }

    void applyGeometry(Element& e) {
        if (e.kind == WidgetKind::ComboBox) e.height = float(comboHeight(*e.font));
        const QRect g = widgetGeometry(e);
        if (e.grid) {
            if (e.visible) {
                e.grid->updateRect(e.cellRect);
                if (g != e.cellRect) e.grid->updateRect(g);
            }
            e.cellRect = g;
            return;
        }
        if (g != e.widget->geometry())
            e.widget->setGeometry(g);
        else
            e.widget->update();
    }

    // Tool tips are rich text to Qt whenever they look like it; the host's text
    // goes in escaped so that it shows as it stands.
    // A cell's tip is shown by its grid, from the text as set.
    static void applyToolTip(Element& e) {
        if (e.grid || (e.toolTip.isEmpty() && e.widget->toolTip().isEmpty())) return;
        e.widget->setToolTip(plainToolTip(e.toolTip));
    }

    // Brings a new bar in line with its settings without reporting a change.
    static void syncScrollBar(ScrollBarWidget& bar) {
        Element& e = bar.e;
        const int32_t value = e.value;
        bar.quiet = true;
        bar.setInvertedAppearance(e.min > e.max);
        bar.setRange(std::min(e.min, e.max), std::max(e.min, e.max));
        bar.setSingleStep(e.smallChange);
        bar.setPageStep(e.largeChange);
        bar.setValue(value);
        bar.quiet = false;
        e.value = bar.value();
    }

    void setFont(Element& e, const FontStyle& style) {
        e.font = fonts.get(style);
        applyGeometry(e);
    }

    WidgetState stateOf(const Element& e) const {
        WidgetState s;
        s.name = nameOf(e);
        s.id = e.id;
        s.index = e.index;
        s.kind = e.kind;
        s.visible = e.visible;
        s.left = e.left;
        s.top = e.top;
        s.width = e.width;
        s.height = e.height;
        s.x1 = e.x1;
        s.y1 = e.y1;
        s.x2 = e.x2;
        s.y2 = e.y2;
        s.text = toU16(e.text);
        s.backColor = e.backColor;
        s.foreColor = e.foreColor;
        if (isFontKind(e.kind) && e.font) {
            s.font.name = toU16(e.font->name);
            s.font.size = e.font->size;
            s.font.bold = e.font->bold;
            s.font.italic = e.font->italic;
            s.font.strikethrough = e.font->strikethrough;
            s.font.underline = e.font->underline;
        }
        s.toolTip = toU16(e.toolTip);
        s.locked = e.locked;
        s.enabled = e.enabled;
        s.tabStop = e.tabStop;
        s.tabIndex = isFocusKind(e.kind) ? tabs.position(&e) : 0;
        s.value = e.value;
        s.min = e.min;
        s.max = e.max;
        s.smallChange = e.smallChange;
        s.largeChange = e.largeChange;
        s.alignment = e.alignment;
        s.borderStyle = e.borderStyle;
        s.shape = e.shape;
        s.backStyle = e.backStyle;
        s.fillStyle = e.fillStyle;
        s.fillColor = e.fillColor;
        s.borderColor = e.borderColor;
        s.borderWidth = e.borderWidth;
        return s;
    }

    // The window the surface lives in, shown and active, as a user needs it.
    // A key pressed in `target` and released where the focus is then, as from
    // a keyboard; the release goes to `target` when nothing has the focus.
    void pressAndRelease(QWidget* target, const QtKeyStroke& stroke) {
        QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
        QApplication::sendEvent(target, &press);
        if (!alive) return;  // a handler destroyed the form
        QWidget* now = QApplication::focusWidget();
        QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
        QApplication::sendEvent(now ? now : target, &release);
    }

    void ensureActive() {
        QWidget* win = surface->window();
        if (!win->isVisible()) win->show();
        if (!win->isActiveWindow()) {
            win->activateWindow();
            QCoreApplication::processEvents();
        }
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        if (!win->isActiveWindow()) QApplication::setActiveWindow(win);
#endif
    }

    // -- Events ----------------------------------------------------------------

    void elementFocusIn(Element& e, Qt::FocusReason) override {
        if (!alive || reportedFocus == &e) return;  // back after the window was inactive
        Element* before = std::exchange(reportedFocus, &e);
        if (before) {
            // The focus moved while the window was inactive.
            const WidgetRef old = refOf(*before);
            guarded([&] {
                if (sink) sink->lostFocus(old);
            });
            if (!alive || reportedFocus != &e) return;  // the handler moved it on
        }
        const WidgetRef now = refOf(e);
        guarded([&] {
            if (sink) sink->gotFocus(now);
        });
    }

    void elementFocusOut(Element& e, Qt::FocusReason reason) override {
        if (!alive || reportedFocus != &e) return;
        // Another window or a popup took the focus for a while; the widget
        // still has it within the form.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        reportedFocus = nullptr;
        const WidgetRef old = refOf(e);
        guarded([&] {
            if (sink) sink->lostFocus(old);
        });
    }

    void elementKeyPress(Element& e, const QKeyEvent& key) override {
        if (!alive || !sink) return;
        const int vk = virtualKey(key.key(), key.modifiers());
        if (vk == 0) return;
        const WidgetRef w = refOf(e);
        const int16_t shift = shiftState(key.modifiers());
        guarded([&] {
            if (sink) sink->keyDown(w, int16_t(vk), shift);
        });
    }

    void elementValueChanged(Element& e) override {
        if (!alive) return;
        const WidgetRef w = refOf(e);
        guarded([&] {
            if (sink) sink->valueChanged(w);
        });
    }

    bool surfaceTabMove(bool next, bool wrap) override {
        if (!alive) return true;
        const std::vector<Element*>& order = tabs.sorted();
        const auto n = int32_t(order.size());
        Element* current = focusedElement();
        const int32_t start = current && isFocusKind(current->kind) ? tabs.position(current) : (next ? -1 : n);
        for (int32_t step = 1; step <= n; ++step) {
            int32_t i = start + (next ? step : -step);
            if (!wrap && (i < 0 || i >= n)) break;
            i = (i % n + n) % n;
            Element* e = order[size_t(i)];
            if (tabReaches(*e)) {
                // The focus events may run handlers that reorder the list:
                // touch nothing of it after this.
                giveFocus(*e, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        // Qt asks for the next widget when the focused one is hidden or
        // disabled; with none to go to, it must not keep the focus.
        if (current && (!current->visible || !current->enabled || !enabledInForm(*current))) dropFocus(*current);
        return false;
    }

    QWidget* cellsScrollBar() override {
        if (!alive || !grid) return nullptr;
        Element* bar = nullptr;
        for (const auto& a : arrays) {
            if (a->kind != WidgetKind::VScrollBar) continue;
            if (bar || a->isArray) return nullptr;  // which one would be a guess
            bar = a->at(0);
        }
        return bar && bar->visible && enabledInForm(*bar) ? bar->widget : nullptr;
    }

    void surfaceDestroyed() override {
        alive = false;
        reportedFocus = nullptr;
    }
};

// [SECTION] Toolkit operations -----------------------------------------------------

QtToolkit::QtToolkit(QWidget* parent) : impl_(std::make_unique<Impl>(parent)) {}

QtToolkit::~QtToolkit() = default;

QWidget* QtToolkit::surface() const { return impl_->surface.data(); }

Status QtToolkit::createWidget(WidgetId id, WidgetKind kind, std::string_view name, bool isArray) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    if (uint8_t(kind) > uint8_t(WidgetKind::VScrollBar)) return Status::InvalidArgument;
    if (name.empty() || name.find_first_of("[]") != std::string_view::npos) return Status::InvalidArgument;
    if (d.byId.count(id) || d.byName.find(name) != d.byName.end()) return Status::InvalidArgument;
    try {
        auto a = std::make_unique<Array>();
        a->name = std::string(name);
        a->id = id;
        a->kind = kind;
        a->isArray = isArray;
        Array& ref = *a;
        d.arrays.push_back(std::move(a));
        d.byId.emplace(id, &ref);
        d.byName.emplace(ref.name, &ref);
        d.create(ref, 0, nullptr);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

Status QtToolkit::groupCells(std::span<const WidgetId> ids) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    if (ids.empty()) return Status::Success;
    if (d.grid) return Status::InvalidArgument;
    std::vector<Array*> columns;
    for (WidgetId id : ids) {
        auto it = d.byId.find(id);
        if (it == d.byId.end() || !it->second->isArray || it->second->kind != WidgetKind::TextBox ||
            std::find(columns.begin(), columns.end(), it->second) != columns.end())
            return Status::InvalidArgument;
        columns.push_back(it->second);
    }
    try {
        // The grid takes the place the first column's first cell had among
        // the widgets, so that it lies above and below the same ones.
        QWidget* anchor = columns.front()->at(0)->widget;
        auto* grid = new CellGridWidget(anchor->parentWidget(), &d);
        dropPolishRequest(grid);
        grid->setObjectName(QStringLiteral("Cells"));
        grid->setAccessibleName(QStringLiteral("Cells"));
        grid->stackUnder(anchor);
        grid->show();
        d.grid = grid;
        d.surface->grid = grid;
        for (Array* a : columns) d.makeCells(*a);
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

Status QtToolkit::loadElement(WidgetId array, int32_t index) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    auto it = d.byId.find(array);
    if (it == d.byId.end()) return Status::ElementNotLoaded;
    Array& a = *it->second;
    if (!a.isArray || index < 0 || index > kMaxElementIndex) return Status::InvalidArgument;
    if (a.at(index)) return Status::ElementAlreadyLoaded;
    try {
        d.create(a, index, a.at(0));
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    return Status::Success;
}

Status QtToolkit::setFloat(WidgetRef w, Prop p, float v) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    switch (p) {
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height: {
        if (e->kind == WidgetKind::Line) return Status::InvalidPropertyValue;
        // A combo box's height follows from its font.
        if (p == Prop::Height && e->kind == WidgetKind::ComboBox) return Status::InvalidPropertyValue;
        const bool extent = p == Prop::Width || p == Prop::Height;
        if (extent ? !validExtent(v) : !validCoordinate(v)) return Status::InvalidPropertyValue;
        float& field = p == Prop::Left ? e->left : p == Prop::Top ? e->top : p == Prop::Width ? e->width : e->height;
        field = v;
        d.applyGeometry(*e);
        return Status::Success;
    }
    case Prop::X1:
    case Prop::Y1:
    case Prop::X2:
    case Prop::Y2: {
        if (e->kind != WidgetKind::Line || !validCoordinate(v)) return Status::InvalidPropertyValue;
        float& field = p == Prop::X1 ? e->x1 : p == Prop::Y1 ? e->y1 : p == Prop::X2 ? e->x2 : e->y2;
        field = v;
        d.applyGeometry(*e);
        return Status::Success;
    }
    case Prop::FontSize: {
        if (!isFontKind(e->kind) || !std::isfinite(v) || v <= 0 || v > kMaxFontSize) return Status::InvalidPropertyValue;
        FontStyle style = *e->font;
        style.size = v;
        d.setFont(*e, style);
        return Status::Success;
    }
    default:
        return Status::InvalidPropertyValue;
    }
}

Status QtToolkit::getFloat(WidgetRef w, Prop p, float& out) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    const Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    const bool line = e->kind == WidgetKind::Line;
    switch (p) {
    case Prop::Left: if (line) break; out = e->left; return Status::Success;
    case Prop::Top: if (line) break; out = e->top; return Status::Success;
    case Prop::Width: if (line) break; out = e->width; return Status::Success;
    case Prop::Height: if (line) break; out = e->height; return Status::Success;
    case Prop::X1: if (!line) break; out = e->x1; return Status::Success;
    case Prop::Y1: if (!line) break; out = e->y1; return Status::Success;
    case Prop::X2: if (!line) break; out = e->x2; return Status::Success;
    case Prop::Y2: if (!line) break; out = e->y2; return Status::Success;
    case Prop::FontSize: if (!isFontKind(e->kind)) break; out = e->font->size; return Status::Success;
    default: break;
    }
    return Status::InvalidPropertyValue;
}

Status QtToolkit::setBool(WidgetRef w, Prop p, bool v) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    switch (p) {
    case Prop::Visible:
        // The setting first: hiding the focused widget moves the Tab key on,
        // and that must see it hidden.
        if (e->grid) {
            if (e->visible == v) return Status::Success;
            e->visible = v;
            e->grid->updateCell(*e);
            if (!v) d.cellUnreachable(*e);
            return Status::Success;
        }
        e->visible = v;
        e->widget->setVisible(v);
        return Status::Success;
    case Prop::Enabled:
        if (isDrawing(e->kind)) break;
        e->enabled = v;
        if (e->grid) {
            e->grid->updateCell(*e);
            if (!v) d.cellUnreachable(*e);
            return Status::Success;
        }
        e->widget->setEnabled(v);
        e->widget->update();
        return Status::Success;
    case Prop::Locked:
        // Kept for the read-back: these widgets never edit anyway.
        if (e->kind != WidgetKind::TextBox && e->kind != WidgetKind::ComboBox) break;
        e->locked = v;
        return Status::Success;
    case Prop::TabStop:
        if (!isFocusKind(e->kind)) break;
        e->tabStop = v;
        return Status::Success;
    case Prop::FontBold:
    case Prop::FontItalic:
    case Prop::FontStrikethru:
    case Prop::FontUnderline: {
        if (!isFontKind(e->kind)) break;
        FontStyle style = *e->font;
        bool& field = p == Prop::FontBold     ? style.bold
                      : p == Prop::FontItalic ? style.italic
                      : p == Prop::FontStrikethru ? style.strikethrough
                                                  : style.underline;
        if (field == v) return Status::Success;
        field = v;
        d.setFont(*e, style);
        return Status::Success;
    }
    default:
        break;
    }
    return Status::InvalidPropertyValue;
}

Status QtToolkit::getBool(WidgetRef w, Prop p, bool& out) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    const Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    switch (p) {
    case Prop::Visible: out = e->visible; return Status::Success;
    case Prop::Enabled: if (isDrawing(e->kind)) break; out = e->enabled; return Status::Success;
    case Prop::Locked:
        if (e->kind != WidgetKind::TextBox && e->kind != WidgetKind::ComboBox) break;
        out = e->locked;
        return Status::Success;
    case Prop::TabStop: if (!isFocusKind(e->kind)) break; out = e->tabStop; return Status::Success;
    case Prop::FontBold: if (!isFontKind(e->kind)) break; out = e->font->bold; return Status::Success;
    case Prop::FontItalic: if (!isFontKind(e->kind)) break; out = e->font->italic; return Status::Success;
    case Prop::FontStrikethru: if (!isFontKind(e->kind)) break; out = e->font->strikethrough; return Status::Success;
    case Prop::FontUnderline: if (!isFontKind(e->kind)) break; out = e->font->underline; return Status::Success;
    default: break;
    }
    return Status::InvalidPropertyValue;
}

Status QtToolkit::setInt(WidgetRef w, Prop p, int32_t v) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    const WidgetKind k = e->kind;
    auto repaint = [&](auto& field) {
        field = v;
        Impl::repaint(*e);
        return Status::Success;
    };
    switch (p) {
    case Prop::BackColor:
        if (!(isFontKind(k) || k == WidgetKind::Shape) || !isValidColor(v)) break;
        return repaint(e->backColor);
    case Prop::ForeColor:
        if (!isFontKind(k) || !isValidColor(v)) break;
        return repaint(e->foreColor);
    case Prop::FillColor:
        if (k != WidgetKind::Shape || !isValidColor(v)) break;
        return repaint(e->fillColor);
    case Prop::BorderColor:
        if (!isDrawing(k) || !isValidColor(v)) break;
        return repaint(e->borderColor);
    case Prop::TabIndex:
        if (!isFocusKind(k) || v < 0) break;
        d.tabs.moveTo(e, v);
        return Status::Success;
    case Prop::Value:
        if (k == WidgetKind::CheckBox) {
            if (!inRange(v, 0, 2)) break;
            return repaint(e->value);
        }
        if (k == WidgetKind::VScrollBar) {
            if (!inRange(v, std::min(e->min, e->max), std::max(e->min, e->max))) break;
            // The bar reports the change (and updates `value`) as it happens.
            static_cast<ScrollBarWidget*>(e->widget)->setValue(v);
            return Status::Success;
        }
        break;
    case Prop::Min:
    case Prop::Max: {
        if (k != WidgetKind::VScrollBar || !inRange(v, -32768, 32767)) break;
        (p == Prop::Min ? e->min : e->max) = v;
        auto* bar = static_cast<ScrollBarWidget*>(e->widget);
        bar->setInvertedAppearance(e->min > e->max);
        // A range that no longer holds the value pulls it in, and the bar
        // reports that change like any other.
        bar->setRange(std::min(e->min, e->max), std::max(e->min, e->max));
        return Status::Success;
    }
    case Prop::SmallChange:
    case Prop::LargeChange: {
        if (k != WidgetKind::VScrollBar || !inRange(v, 1, 32767)) break;
        auto* bar = static_cast<ScrollBarWidget*>(e->widget);
        if (p == Prop::SmallChange) {
            e->smallChange = v;
            bar->setSingleStep(v);
        } else {
            e->largeChange = v;
            bar->setPageStep(v);
        }
        return Status::Success;
    }
    case Prop::Alignment:
        if (k == WidgetKind::TextBox || k == WidgetKind::Label) {
            if (!inRange(v, 0, 2)) break;
        } else if (k == WidgetKind::CheckBox) {
            if (!inRange(v, 0, 1)) break;
        } else {
            break;
        }
        return repaint(e->alignment);
    case Prop::BorderStyle:
        if (k == WidgetKind::TextBox || k == WidgetKind::Label) {
            if (!inRange(v, 0, 1)) break;
            return repaint(e->borderStyle);
        }
        if (isDrawing(k)) {
            if (!inRange(v, 0, 6)) break;
            e->borderStyle = int16_t(v);
            d.applyGeometry(*e);
            return Status::Success;
        }
        break;
    case Prop::Shape:
        if (k != WidgetKind::Shape || !inRange(v, 0, 5)) break;
        return repaint(e->shape);
    case Prop::BackStyle:
        if ((k != WidgetKind::Shape && k != WidgetKind::Label) || !inRange(v, 0, 1)) break;
        return repaint(e->backStyle);
    case Prop::FillStyle:
        if (k != WidgetKind::Shape || !inRange(v, 0, 7)) break;
        return repaint(e->fillStyle);
    case Prop::BorderWidth:
        if (!isDrawing(k) || !inRange(v, 1, kMaxBorderWidth)) break;
        e->borderWidth = v;
        d.applyGeometry(*e);
        return Status::Success;
    default:
        break;
    }
    return Status::InvalidPropertyValue;
}

Status QtToolkit::getInt(WidgetRef w, Prop p, int32_t& out) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    const WidgetKind k = e->kind;
    const bool bar = k == WidgetKind::VScrollBar;
    auto give = [&](bool applies, int32_t value) {
        if (!applies) return Status::InvalidPropertyValue;
        out = value;
        return Status::Success;
    };
    switch (p) {
    case Prop::BackColor: return give(isFontKind(k) || k == WidgetKind::Shape, e->backColor);
    case Prop::ForeColor: return give(isFontKind(k), e->foreColor);
    case Prop::FillColor: return give(k == WidgetKind::Shape, e->fillColor);
    case Prop::BorderColor: return give(isDrawing(k), e->borderColor);
    case Prop::TabIndex: return give(isFocusKind(k), isFocusKind(k) ? d.tabs.position(e) : 0);
    case Prop::Value: return give(k == WidgetKind::CheckBox || bar, e->value);
    case Prop::Min: return give(bar, e->min);
    case Prop::Max: return give(bar, e->max);
    case Prop::SmallChange: return give(bar, e->smallChange);
    case Prop::LargeChange: return give(bar, e->largeChange);
    case Prop::Alignment:
        return give(k == WidgetKind::TextBox || k == WidgetKind::Label || k == WidgetKind::CheckBox, e->alignment);
    case Prop::BorderStyle:
        return give(k == WidgetKind::TextBox || k == WidgetKind::Label || isDrawing(k), e->borderStyle);
    case Prop::Shape: return give(k == WidgetKind::Shape, e->shape);
    case Prop::BackStyle: return give(k == WidgetKind::Shape || k == WidgetKind::Label, e->backStyle);
    case Prop::FillStyle: return give(k == WidgetKind::Shape, e->fillStyle);
    case Prop::BorderWidth: return give(isDrawing(k), e->borderWidth);
    default: return Status::InvalidPropertyValue;
    }
}

Status QtToolkit::setText(WidgetRef w, Prop p, std::u16string_view v) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    switch (p) {
    case Prop::Text:
        if (!isFontKind(e->kind)) break;
        // Grid refills set thousands of texts, most of them as they were.
        if (sameText(e->text, v)) return Status::Success;
        e->text = fromU16(v);
        Impl::repaint(*e);
        return Status::Success;
    case Prop::FontName: {
        if (!isFontKind(e->kind)) break;
        if (sameText(e->font->name, v)) return Status::Success;
        FontStyle style = *e->font;
        style.name = fromU16(v);
        d.setFont(*e, style);
        return Status::Success;
    }
    case Prop::ToolTipText:
        if (isDrawing(e->kind)) break;
        if (sameText(e->toolTip, v)) return Status::Success;
        e->toolTip = fromU16(v);
        Impl::applyToolTip(*e);
        return Status::Success;
    default:
        break;
    }
    return Status::InvalidPropertyValue;
}

Status QtToolkit::move(WidgetRef w, float left, float top, std::optional<float> width, std::optional<float> height) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    if (e->kind == WidgetKind::Line) return Status::InvalidPropertyValue;
    if (height && e->kind == WidgetKind::ComboBox) return Status::InvalidPropertyValue;
    if (!validCoordinate(left) || !validCoordinate(top)) return Status::InvalidPropertyValue;
    if ((width && !validExtent(*width)) || (height && !validExtent(*height))) return Status::InvalidPropertyValue;
    e->left = left;
    e->top = top;
    if (width) e->width = *width;
    if (height) e->height = *height;
    d.applyGeometry(*e);
    return Status::Success;
}

Status QtToolkit::setFocus(WidgetRef w) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(w);
    if (!e) return Status::ElementNotLoaded;
    // A hidden or disabled widget takes no focus; asking it to is an error,
    // not a silent no-op.
    if (!isFocusKind(e->kind) || !e->visible || !e->enabled) return Status::InvalidArgument;
    Impl::giveFocus(*e, Qt::OtherFocusReason);
    return Status::Success;
}

Status QtToolkit::setSurfaceWidth(float v) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    if (!validExtent(v)) return Status::InvalidPropertyValue;
    d.width = v;
    d.surface->resize(int(std::lround(v)), d.surface->height());
    return Status::Success;
}

Status QtToolkit::setSurfaceHeight(float v) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    if (!validExtent(v)) return Status::InvalidPropertyValue;
    d.height = v;
    d.surface->resize(d.surface->width(), int(std::lround(v)));
    return Status::Success;
}

Status QtToolkit::setSurfaceBackColor(int32_t color) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    if (!isValidColor(color)) return Status::InvalidPropertyValue;
    d.surface->backColor = color;
    d.surface->update();
    return Status::Success;
}

Status QtToolkit::paintRectangle(float x1, float y1, float x2, float y2, int32_t color) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    if (!validCoordinate(x1) || !validCoordinate(y1) || !validCoordinate(x2) || !validCoordinate(y2) ||
        !isValidColor(color))
        return Status::InvalidPropertyValue;
    try {
        d.surface->rects.push_back(BackdropRect{x1, y1, x2, y2, color});
    } catch (const std::bad_alloc&) {
        return Status::OutOfMemory;
    }
    d.surface->update(SurfaceWidget::pixelRect(d.surface->rects.back()));
    return Status::Success;
}

void QtToolkit::yield() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void QtToolkit::setEventSink(ToolkitEvents* sink) { impl_->sink = sink; }

// [SECTION] Read-back --------------------------------------------------------------

std::vector<WidgetState> QtToolkit::widgetStates() const {
    const Impl& d = *impl_;
    std::vector<WidgetState> out;
    if (!d.alive) return out;
    for (const auto& a : d.arrays)
        for (const Element* e : a->elements)
            if (e) out.push_back(d.stateOf(*e));
    return out;
}

std::optional<WidgetState> QtToolkit::widgetState(std::string_view name) const {
    const Impl& d = *impl_;
    std::string_view base;
    std::optional<int32_t> index;
    if (!d.alive || !parseName(name, base, index)) return std::nullopt;
    auto it = d.byName.find(base);
    if (it == d.byName.end() || it->second->isArray != index.has_value()) return std::nullopt;
    const Element* e = it->second->at(index.value_or(0));
    if (!e) return std::nullopt;
    return d.stateOf(*e);
}

std::vector<std::string> QtToolkit::tabOrder() const {
    Impl& d = *impl_;
    std::vector<std::string> out;
    if (!d.alive) return out;
    for (const Element* e : d.tabs.sorted())
        if (e->tabStop && e->visible && e->enabled) out.push_back(d.nameOf(*e));
    return out;
}

std::optional<std::string> QtToolkit::focusName() const {
    const Impl& d = *impl_;
    if (!d.alive) return std::nullopt;
    const Element* e = d.focusedElement();
    if (!e) return std::nullopt;
    return d.nameOf(*e);
}

std::vector<BackdropRect> QtToolkit::backdrop() const {
    const Impl& d = *impl_;
    if (!d.alive) return {};
    return d.surface->rects;
}

int32_t QtToolkit::surfaceBackColor() const { return impl_->alive ? impl_->surface->backColor : 0; }
float QtToolkit::surfaceWidth() const { return impl_->width; }
float QtToolkit::surfaceHeight() const { return impl_->height; }

// [SECTION] User actions and rendering ---------------------------------------------

Status QtToolkit::userFocus(std::string_view name, std::optional<int32_t> index) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(name, index);
    if (!e) return Status::ElementNotLoaded;
    if (!e->visible) return Status::InvalidArgument;  // nothing there to click
    d.ensureActive();
    // What a click does: the widget takes the focus if its policy and state
    // let it. A disabled one, a label or a shape stays as it is.
    if (Impl::takesClickFocus(*e)) Impl::giveFocus(*e, Qt::MouseFocusReason);
    return Status::Success;
}

Status QtToolkit::userKey(std::string_view name, std::optional<int32_t> index, int key, bool shift) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(name, index);
    if (!e) return Status::ElementNotLoaded;
    const std::optional<QtKeyStroke> stroke = keyStroke(key, shift);
    if (!stroke || !e->visible) return Status::InvalidArgument;
    d.ensureActive();
    if (d.focusedElement() != e && Impl::takesClickFocus(*e)) Impl::giveFocus(*e, Qt::MouseFocusReason);
    // Keys go to the widget with the focus; one that cannot take it gets none.
    if (!d.alive || d.focusedElement() != e) return Status::InvalidArgument;
    d.pressAndRelease(d.widgetOf(*e), *stroke);
    return Status::Success;
}

Status QtToolkit::userTab(bool shift) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    d.ensureActive();
    QWidget* window = d.surface->window();
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window) target = window;
    const std::optional<QtKeyStroke> stroke = keyStroke(9, shift);
    if (!stroke) return Status::Unexpected;
    d.pressAndRelease(target, *stroke);
    return Status::Success;
}

Status QtToolkit::userScroll(std::string_view name, int32_t value) {
    Impl& d = *impl_;
    if (!d.alive) return Status::Unexpected;
    Element* e = d.find(name, std::nullopt);
    if (!e) return Status::ElementNotLoaded;
    if (e->kind != WidgetKind::VScrollBar || !e->visible || !e->enabled) return Status::InvalidArgument;
    auto* bar = static_cast<ScrollBarWidget*>(e->widget);
    // Dragging the thumb: it stops at the ends, and the value follows it.
    bar->setSliderPosition(std::clamp(value, bar->minimum(), bar->maximum()));
    return Status::Success;
}

QImage QtToolkit::render(double scale) const {
    const Impl& d = *impl_;
    if (!d.alive || !std::isfinite(scale) || scale <= 0 || scale > kMaxRenderScale) return {};
    const QSize logical = d.surface->size();
    const double w = std::ceil(logical.width() * scale);
    const double h = std::ceil(logical.height() * scale);
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) return {};
    QImage image(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    d.surface->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

}  // namespace paperlet::qt
