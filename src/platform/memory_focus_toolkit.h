#pragma once
// A toolkit whose focus, window and keys are kept in memory, with no
// platform holding them: the headless backend is that and no more; the web
// backend keeps the focus so and tells the page afterwards where it is.
//
// Its window is shown and active from the first user action on, and a key
// does what the platforms' widgets do with it: Tab moves the focus round the
// form, and the arrow and page keys move a focused scroll bar by the shared
// model's steps. Where the focus goes is the shared model's (model_focus.cpp);
// this only holds it.

#include "platform/model_toolkit.h"

namespace paperlet {

class MemoryFocusToolkit : public ModelToolkit {
protected:
    MemoryFocusToolkit() = default;

    // The focus leaves whatever has it, which hears of it after the new
    // holder is set, as the platforms order it.
    void takeFocus(WidgetSettings* widget, bool grid, FocusReason reason);
    // Each time the focus is given or taken, whether it moved or not.
    virtual void focusTouched() {}
    // The widget's own part goes (it becomes a cell, which the grid holds
    // the focus for).
    void forgetFocus(const WidgetSettings& w) {
        if (focused_ == &w) focused_ = nullptr;
    }
    bool shown() const { return shown_; }
    // The window is shown, without the focus moving: the page showed it.
    void markShown() { shown_ = true; }

    void nativeFocus(WidgetSettings& w, FocusReason reason) override;
    void nativeFocusGrid(FocusReason reason) override;
    void nativeClearFocus(WidgetSettings* w) override;
    WidgetSettings* focusedWidget() const override;
    bool gridHasFocus() const override { return gridFocused_; }
    bool surfaceShown() const override { return shown_; }
    bool formEnabled() const override { return true; }
    void activateWindow() override;
    void pressKey(WidgetSettings& target, int vk, bool shift) override;
    void pressTab(bool shift) override;
    void dragScroll(WidgetSettings& bar, int32_t value) override;

private:
    WidgetSettings* focused_ = nullptr;  // a widget of its own that has the focus
    bool gridFocused_ = false;           // the grid has it, for its current cell
    bool shown_ = false;
};

}  // namespace paperlet
