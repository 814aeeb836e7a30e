#pragma once
// The surface as an SVG document, drawn from the same draw lists the screen
// paints: shapes as paths, text as text in its font by name. Host texts are
// written as character data, escaped, never as markup.

#include "platform/host_access.h"
#include "platform/look.h"

#include <string>

namespace paperlet {

// The SVG of the surface `access` reads back: its background, its painted
// rectangles and each shown widget's draw list, lowest first. `measure`
// lays out the rows of wrapped text and places each row's baseline.
std::string surfaceSvg(const HostAccess& access, const TextMeasurer& measure);

// Text as XML character data: the markup characters escaped, characters XML
// does not allow replaced by U+FFFD.
std::string xmlEscaped(std::u16string_view text);

}  // namespace paperlet
