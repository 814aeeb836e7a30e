#pragma once
// The toolkit written once for every backend: widget arrays over the widget
// model, property checks from the property table, loading as a copy of
// element 0, the Tab key's order and walk, the grid of cells, the focus and
// key reports to the logic, the read-back and the user actions.
//
// A backend derives from it and only creates native widgets, paints them from
// their `WidgetSettings` and turns native events into the report calls
// below. It never decides what a property accepts or where the focus goes.

#include "platform/accessible_form.h"
#include "platform/cell_grid.h"
#include "platform/input_policy.h"
#include "platform/tab_order.h"
#include "platform/host_access.h"
#include "platform/widget_model.h"
#include "platform/widget_toolkit.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace paperlet {

// Why the focus moves, as a backend reports it.
enum class FocusReason : uint8_t { Other, Mouse, Tab, Backtab, ActiveWindow, Popup };

// The most widgets a form may have for its labels to name its fields
// (accessible_form.h's labelOf): past it, each is read by its own name.
inline constexpr size_t kMostWidgetsPaired = 4096;

class ModelToolkit : public WidgetToolkit, public HostAccess {
public:
    ModelToolkit();
    ~ModelToolkit() override;
    ModelToolkit(const ModelToolkit&) = delete;
    ModelToolkit& operator=(const ModelToolkit&) = delete;

    // -- WidgetToolkit ----------------------------------------------------------
    Status createWidget(WidgetId id, WidgetKind kind, std::string_view name, bool isArray) final;
    Status groupCells(std::span<const WidgetId> arrays) final;
    Status loadElement(WidgetId array, int32_t index) final;
    Status setFloat(WidgetRef w, Prop p, float v) final;
    Status setBool(WidgetRef w, Prop p, bool v) final;
    Status setInt(WidgetRef w, Prop p, int32_t v) final;
    Status setText(WidgetRef w, Prop p, std::u16string_view v) final;
    bool shiftTexts(std::span<const WidgetId> arrays, int32_t rows, int32_t by) final;
    uint64_t textChanges() const final { return textChanges_; }
    Status getFloat(WidgetRef w, Prop p, float& out) final;
    Status getBool(WidgetRef w, Prop p, bool& out) final;
    Status getInt(WidgetRef w, Prop p, int32_t& out) final;
    Status move(WidgetRef w, float left, float top, std::optional<float> width = {},
                std::optional<float> height = {}) final;
    Status setFocus(WidgetRef w) final;
    Status setSurfaceWidth(float v) final;
    Status setSurfaceHeight(float v) final;
    Status setSurfaceBackColor(int32_t color) final;
    Status paintRectangle(float x1, float y1, float x2, float y2, int32_t color) final;
    void yield() final;
    void post(std::function<void()> task) final;
    void setEventSink(ToolkitEvents* sink) final;
    Status setAccessibleName(WidgetRef w, std::u16string_view name) final;
    void setGridLines(const GridLines* lines) final;

    // -- HostAccess: read-back and user actions ------------------------------
    std::vector<WidgetState> widgetStates() const final;
    void forEachWidgetState(const std::function<void(const WidgetState&)>& f) const final;
    std::optional<WidgetState> widgetState(std::string_view name) const final;
    std::vector<std::string> tabOrder() const final;
    std::optional<std::string> focusName() const final;
    std::vector<BackdropRect> backdrop() const final;
    std::vector<WidgetLook> widgetLooks() const final;
    int32_t surfaceBackColor() const final;
    float surfaceWidth() const final;
    float surfaceHeight() const final;
    Status userFocus(std::string_view name, std::optional<int32_t> index) final;
    Status userKey(std::string_view name, std::optional<int32_t> index, int key, bool shift) final;
    Status userTab(bool shift) final;
    Status userScroll(std::string_view name, int32_t value) final;
    Status userDoubleClick(std::string_view name, std::optional<int32_t> index) final;
    Status setColumnHeader(int32_t column, std::u16string_view header) final;

    // Checks the scale and the size against the limits, then draws.
    Image renderImage(double scale = 1.0) const final;

    // The settings of a widget by name ("Texts[3]", "Starting"), or null.
    const WidgetSettings* findWidget(std::string_view fullName) const;

    // Where the Tab key goes past the form's last stop: the embedding's
    // choice, LeaveForm unless it says otherwise.
    void setTabPastEnd(TabPastEnd policy) { tabPastEnd_ = policy; }

    // A right-to-left form, as the host's platform says: every widget and
    // painted rectangle placed at Width - Left - width and drawn mirrored,
    // the Left and Right keys told to the logic the other way round (they
    // move through the cells as they are seen). The settings read back and
    // the Tab key's order stay as the host gave them.
    void setRightToLeft(bool rtl);
    bool rightToLeft() const final { return rightToLeft_; }
    TabPastEnd tabPastEnd() const { return tabPastEnd_; }

    // What assistive technology is told of a widget (accessible_form.h):
    // the name it is read by, found among the form's labels where it has
    // none of its own, and its value as said: the bar that scrolls the
    // grid's lines reads as the first line it shows, "line 9 of 24".
    std::u16string accessibleNameOf(const WidgetSettings& w) const;
    std::u16string accessibleValueOf(const WidgetSettings& w) const;
    // The totals shown, the footer of the grid's table; none without a table.
    std::vector<const WidgetSettings*> tableTotals() const;

    // The value a step takes the bar to: within its range, whichever way
    // round Min and Max are.
    static int32_t scrolledValue(const WidgetSettings& bar, ScrollStep step);

protected:
    // What changed of a widget with a native widget of its own.
    enum class Change : uint8_t {
        Geometry,     // bounds (and with them the look)
        Look,         // anything that only needs a repaint
        Visible,
        Enabled,
        ToolTip,
        Scroll,       // min, max, value, small and large change, applied without a report
    };
    enum class SurfaceChange : uint8_t { Size, BackColor, Backdrop };

    // Called once by the backend's constructor, when it can make fonts.
    void initialize();

    // -- What a backend does natively -------------------------------------------
    virtual FontRef makeFont(const FontSettings& settings) = 0;
    // A new widget of a kind, with every setting in `w` (copied from `model`
    // when loaded as a copy of element 0, which the backend may use to share
    // what it converted). Not called for cells.
    virtual void nativeCreate(WidgetSettings& w, const WidgetSettings* model) = 0;
    // A widget becomes a cell of the grid: its native widget goes, and it must
    // report nothing while it goes.
    virtual void nativeDestroy(WidgetSettings& w) = 0;
    // The one widget that holds and paints the cells, at the place `anchor`
    // has among the widgets, so that it lies above and below the same ones.
    virtual void nativeCreateGrid(WidgetSettings& anchor) = 0;
    virtual void nativeChanged(WidgetSettings& w, Change c) = 0;
    // Pixels of the grid of cells to repaint.
    virtual void cellsDirty(const PixelRect& r) = 0;
    // `r` is the rectangle painted, for SurfaceChange::Backdrop.
    virtual void surfaceChanged(SurfaceChange c, const PixelRect& r) = 0;

    // Focus: the widget (a cell: the grid, with `cell` current) takes it.
    virtual void nativeFocus(WidgetSettings& w, FocusReason reason) = 0;
    virtual void nativeFocusGrid(FocusReason reason) = 0;
    // The widget (null: the grid) gives it up.
    virtual void nativeClearFocus(WidgetSettings* w) = 0;
    // The widget of this surface that has the keyboard focus: the grid's
    // current cell when the grid has it.
    virtual WidgetSettings* focusedWidget() const = 0;
    virtual bool gridHasFocus() const = 0;
    // The grid told its current cell has the focus (for accessibility).
    virtual void cellFocusMoved(WidgetSettings&) {}
    // The rows now show other stored lines (for accessibility): the table's
    // cells on screen changed, and the current cell is another place.
    virtual void linesScrolled() {}
    // Whether the surface is shown, and enabled with everything around it.
    virtual bool surfaceShown() const = 0;
    virtual bool formEnabled() const = 0;

    // The surface drawn at `scale` into an image of `size`, which the limits
    // allow.
    virtual Image nativeRender(double scale, RenderSize size) const = 0;
    // How much of a widget's text (a text box, combo box, check box or
    // label with a text) its box shows, as the backend lays it out; none
    // where it cannot tell.
    virtual std::optional<TextFit> measureText(const WidgetSettings& w) const = 0;
    // The characters of a widget's text that its font and the platform's
    // fallback fonts have no glyph for (WidgetState::missingGlyphs); none
    // where the backend cannot tell.
    virtual std::optional<std::u16string> missingGlyphs(const WidgetSettings& w) const {
        (void)w;
        return std::nullopt;
    }
    // The draw list of a widget as the backend paints it; by default with
    // text measured approximately, for a backend that measures elsewhere.
    virtual std::vector<DrawOp> drawListOf(const WidgetSettings& w, const LookState& state) const;

    // User actions.
    virtual void activateWindow() = 0;
    // A key pressed and released in the widget that has the focus.
    virtual void pressKey(WidgetSettings& target, int vk, bool shift) = 0;
    virtual void pressTab(bool shift) = 0;
    // The user drags the thumb; the backend reports the value it reaches.
    virtual void dragScroll(WidgetSettings& bar, int32_t value) = 0;
    virtual void processMessages() = 0;
    // Have the message loop call runPostedTasks() once, after the message
    // being handled now.
    virtual void wakeForTasks() = 0;

    // -- What a backend reports ---------------------------------------------------
    void reportFocusIn(WidgetSettings& w, FocusReason reason);
    void reportFocusOut(WidgetSettings& w, FocusReason reason);
    void reportKey(WidgetSettings& w, int vk, int16_t shift);
    // The user moved a scroll bar to `value`.
    void reportScroll(WidgetSettings& bar, int32_t value);
    // A double click on a cell (after the click's focus).
    void reportDoubleClick(WidgetSettings& cell);
    // Runs the posted tasks, oldest first, until none is left. A task may
    // destroy this toolkit: nothing of it is touched after that.
    void runPostedTasks();
    // The grid took or lost the focus: its current cell's.
    void reportGridFocusIn(FocusReason reason);
    void reportGridFocusOut(FocusReason reason);
    // The focus goes to a cell: lost for the cell that had it, then got.
    void focusCell(WidgetSettings& cell, FocusReason reason);
    // The Tab key: move the focus to the next or previous tab stop of the
    // form, after the focused widget or from the start (the end) when none of
    // the form has it. With `wrap` the search goes round past the end; without,
    // it stops there. Whether a widget took the focus.
    bool tabMove(bool next, bool wrap);
    // The Tab key pressed in the form: the next stop (the one before, back);
    // past the last, as the embedding chose, out of the form through
    // `leave` (which says whether something outside took the focus) or
    // round to the form's other end.
    void tabKey(TabDirection direction, const std::function<bool(TabDirection)>& leave);
    // Whether tabMove(next, false) would find a stop, without moving.
    bool tabStopAhead(bool next) const;
    // The scroll bar that the mouse wheel over the grid's cells turns: the
    // form's one vertical scroll bar while it is shown; none otherwise.
    WidgetSettings* cellsScrollBar() const;
    // The native surface is gone: every operation fails from now on.
    void surfaceGone();

    // -- What a backend reads -----------------------------------------------------
    bool alive() const { return alive_; }
    bool hasGrid() const { return hasGrid_; }
    CellGrid& grid() { return grid_; }
    const CellGrid& grid() const { return grid_; }
    // The grid as assistive technology reads it: a table of the stored lines.
    GridTable table() const { return GridTable(grid_, gridLines_, headers_); }
    std::string nameOf(const WidgetSettings& w) const;
    // The pixel size of the surface.
    int32_t surfacePixelWidth() const;
    int32_t surfacePixelHeight() const;
    const std::vector<BackdropRect>& backdropRects() const { return rects_; }
    int32_t backColor() const { return backColor_; }
    // Whether a click gives the widget the focus.
    bool takesClickFocus(const WidgetSettings& w) const;
    // Every widget in creation order of its array, elements in index order.
    template <typename F>
    void forEachWidget(F&& f) const;

private:
    struct Array {
        std::string name;
        WidgetId id = 0;
        WidgetKind kind = WidgetKind::TextBox;
        bool isArray = false;
        bool cells = false;                  // its elements are cells of the grid
        std::vector<WidgetSettings*> elements;  // by index, null where none is loaded
        std::deque<WidgetSettings> store;       // the elements' settings, at fixed places

        WidgetSettings* at(int32_t i) const {
            return i >= 0 && size_t(i) < elements.size() ? elements[size_t(i)] : nullptr;
        }
    };

    Array* arrayOf(WidgetId id) const { return id < byId_.size() ? byId_[id] : nullptr; }
    WidgetSettings* find(WidgetRef r) const {
        const Array* a = arrayOf(r.id);
        return a ? a->at(r.index) : nullptr;
    }
    WidgetSettings* find(std::string_view name, std::optional<int32_t> index) const;
    WidgetSettings* create(Array& a, int32_t index, const WidgetSettings* model);
    void makeCells(Array& a);
    void applyGeometry(WidgetSettings& w);
    // Where a widget's or a rectangle's pixels are drawn: as set, or
    // mirrored about the surface's width on a right-to-left form.
    PixelRect placedBounds(const WidgetSettings& w) const;
    BackdropRect placedRect(const BackdropRect& r) const;
    // Every widget and rectangle placed again, after the direction or the
    // width changed.
    void placeAll();
    void repaint(WidgetSettings& w);
    // Cells' pixels to repaint.
    void markCells(const PixelRect& r) {
        const PixelRect marked = grid_.markDirty(r);
        if (!marked.empty()) cellsDirty(marked);
    }
    void setFont(WidgetSettings& w, const FontSettings& settings);
    FontRef font(const FontSettings& settings);
    bool enabledInForm(const WidgetSettings& w) const;
    bool tabReaches(const WidgetSettings& w) const;
    void giveFocus(WidgetSettings& w, FocusReason reason);
    void dropFocus(WidgetSettings& w);
    // A widget that can no longer hold the focus (hidden or disabled) passes
    // it on to the next stop, round past the end, or else gives it up.
    void passFocusOn(WidgetSettings& w);
    void setScrollValue(WidgetSettings& bar, int32_t value, bool quiet);
    void valueChanged(WidgetSettings& w);
    WidgetState stateOf(const WidgetSettings& w) const;
    // Fills `s`, reusing what it holds; `placed` is placedWidgets(), where
    // the caller has it.
    void fillState(const WidgetSettings& w, WidgetState& s, const std::vector<const WidgetSettings*>* placed) const;
    // The shown widgets that may stand beside another on the form: no
    // cells, nothing decorative.
    std::vector<const WidgetSettings*> placedWidgets() const;
    std::u16string nameAmong(const WidgetSettings& w, const std::vector<const WidgetSettings*>* placed) const;

    bool alive_ = true;
    TabPastEnd tabPastEnd_ = TabPastEnd::LeaveForm;
    uint64_t textChanges_ = 0;
    ToolkitEvents* sink_ = nullptr;
    std::vector<std::unique_ptr<Array>> arrays_;  // in creation order
    // By id: the logic's ids are small numbers, and every call looks one up.
    std::vector<Array*> byId_;
    std::map<std::string, Array*, std::less<>> byName_;
    TabOrder tabs_;
    CellGrid grid_;
    bool hasGrid_ = false;
    std::map<std::u16string, FontRef> fonts_;  // shared by every widget with the same font
    size_t pruneFontsAt_ = 64;
    FontRef defaultFont_;
    WidgetSettings* reportedFocus_ = nullptr;  // the widget the sink last heard gained the focus
    float width_ = 640;
    float height_ = 480;
    int32_t backColor_ = systemColor(15);
    std::vector<BackdropRect> rects_;       // as drawn
    std::vector<BackdropRect> givenRects_;  // as the host painted them
    bool rightToLeft_ = false;
    std::deque<std::function<void()>> posted_;
    // False once this toolkit is destroyed; a posted task that destroys it
    // leaves the loop that ran it this to look at.
    std::shared_ptr<bool> life_ = std::make_shared<bool>(true);
    const GridLines* gridLines_ = nullptr;
    std::vector<std::u16string> headers_;  // the host's column headers, empty where not given
    int32_t shownLine_ = 0;                // the first shown line when last told
};

template <typename F>
void ModelToolkit::forEachWidget(F&& f) const {
    for (const auto& a : arrays_)
        for (const WidgetSettings* w : a->elements)
            if (w) f(*w);
}

}  // namespace paperlet
