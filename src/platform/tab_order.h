#pragma once
// The Tab key's order of the focusable widgets of a surface.
//
// Sending a widget to the front or the back only gives it a new key, so the
// long run of "TabIndex 0" that sets a form's order stays linear; the list is
// sorted again when it is read.
//
// Beside the whole order it keeps the stops: the widgets whose own settings
// let the Tab key reach them (a tab stop, visible, enabled), in the same
// order. The Tab key finds the next stop in them by a binary search, so that
// a key press costs the same over ten widgets and over 32,767 of which none
// or few are stops. They are made when first asked for after a change of the
// order (at the form's Finish, in practice) and kept up to date one widget at
// a time as its settings change.

#include "platform/widget_model.h"

#include <cstdint>
#include <vector>

namespace paperlet {

class TabOrder {
public:
    // A new widget goes last.
    void append(WidgetSettings* w);
    // Setting TabIndex: 0 (or less) to the front, past the end to the back,
    // else to that place with the others keeping their order around it.
    void moveTo(WidgetSettings* w, int32_t position);
    // The widget's place, 0 first.
    int32_t position(const WidgetSettings* w) const;
    // Every focusable widget in the order, brought up to date.
    const std::vector<WidgetSettings*>& sorted() const;

    // Whether the widget's own settings make it a stop.
    static bool isStop(const WidgetSettings& w) { return w.tabStop && w.visible && w.enabled; }
    // A widget's tab stop, visibility or enabling changed.
    void stopChanged(WidgetSettings* w);
    // The first stop after `from` (before it when `next` is false) in the
    // order; from the start (the end) when `from` is null; null when there
    // is none. With `wrap` the search goes round once, and may end at `from`.
    WidgetSettings* nextStop(const WidgetSettings* from, bool next, bool wrap) const;

private:
    const std::vector<WidgetSettings*>& stops() const;

    mutable std::vector<WidgetSettings*> order_;
    mutable std::vector<WidgetSettings*> stops_;  // sorted by tabKey, as order_
    mutable bool stopsDirty_ = true;
    int64_t front_ = 0;
    int64_t back_ = 0;
    mutable bool dirty_ = false;
};

}  // namespace paperlet
