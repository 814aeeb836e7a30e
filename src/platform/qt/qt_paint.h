#pragma once
// How the Qt backend draws each kind of widget: on screen, into an image and
// on a printed page alike, from the widget's draw list (platform/look.h),
// which this only maps onto a QPainter.

#include "platform/host_access.h"
#include "platform/look.h"
#include "platform/widget_model.h"

#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;
class QPalette;
class QWidget;

namespace paperlet::qt {

// How a widget is drawn: as the screen shows it, or on a printed page, where
// neither the focus nor the mouse shows and a frame may be left out.
struct Look {
    bool focused = false;  // it holds the focus: its text shows selected
    bool frame = true;     // it draws the frame it has on screen
    bool paper = false;    // a printed page: no state of the mouse, no ligatures
};

// A draw list mapped onto the painter, its roles resolved from `palette`, its
// text in `font` (the font the list names, as Qt made it).
void paintOps(QPainter& p, const std::vector<DrawOp>& ops, const QPalette& palette, const QFont& font);
// A widget's draw list with its text measured as `device` lays it out.
std::vector<DrawOp> drawListOf(const WidgetSettings& e, const LookState& state, QPaintDevice* device);
// A text box drawn from its settings into `all`, colours from `palette`.
void paintTextBox(QPainter& p, const WidgetSettings& e, const QRect& all, const QPalette& palette, Look look = {});
// A widget of a painted kind drawn from its settings in its own coordinates,
// the top left of its bounds at the origin. `native`, the widget's Qt widget,
// lends its style, palette and enabled state; the settings may be a copy
// that differs from the ones the widget paints on screen.
void paintWidget(QPainter& p, const WidgetSettings& e, const QWidget& native, Look look);
// How much of a widget's text shows, laid out as paintWidget lays it out on
// `device` (the screen's widget, an image, a printer); none for a kind
// without a text or a long text that wraps.
std::optional<TextFit> measureText(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look);
// Where character `offset` of a widget's text (its line breaks as LF) is
// drawn, in the widget's own coordinates, laid out as paintWidget lays it out;
// none for a character of no row the box lays out, or of a long text.
std::optional<QRectF> characterBox(const WidgetSettings& e, const QWidget& native, QPaintDevice* device, Look look,
                                   int offset);

}  // namespace paperlet::qt
