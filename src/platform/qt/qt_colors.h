#pragma once
// Colour values of the toolkit (0x00BBGGRR, or 0x80 in the high byte and a
// system colour index below it) and their Qt colours.

#include "platform/look.h"

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace paperlet::qt {

// The colour a value stands for; system colours come from the active group of
// `palette`. An invalid value gives black.
QColor resolveColor(int32_t value, const QPalette& palette);
// A decoded colour, its role from `palette`.
QColor resolveColor(const LookColor& c, const QPalette& palette);

}  // namespace paperlet::qt
