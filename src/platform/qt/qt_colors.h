#pragma once
// Colour values of the toolkit (0x00BBGGRR, or 0x80 in the high byte and a
// system colour index below it) and their Qt colours.

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace paperlet::qt {

// The highest system colour index the toolkit knows.
inline constexpr int kHighestSystemColor = 24;

// Whether the toolkit accepts the value: an RGB value with a zero high byte,
// or a system colour from 0 to kHighestSystemColor.
bool isValidColor(int32_t value);

// The colour a value stands for; system colours come from the active group of
// `palette`. An invalid value gives black.
QColor resolveColor(int32_t value, const QPalette& palette);

}  // namespace paperlet::qt
