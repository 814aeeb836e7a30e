#pragma once
// The Tab key's order of the focusable widgets of a surface.
//
// Sending a widget to the front or the back only gives it a new key, so the
// long run of "TabIndex 0" that sets a form's order stays linear; the list is
// sorted again when it is read.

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

private:
    mutable std::vector<WidgetSettings*> order_;
    int64_t front_ = 0;
    int64_t back_ = 0;
    mutable bool dirty_ = false;
};

}  // namespace paperlet
