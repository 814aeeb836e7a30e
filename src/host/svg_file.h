#pragma once
// The form as an SVG file, from the draw lists every backend paints.

#include "platform/host_access.h"

#include <string>

namespace paperlet::host {

// Writes the surface `access` reads back as SVG to `path` (UTF-8), whole or
// not at all; false, with the reason in `why`, when it cannot be written.
bool saveSvg(const HostAccess& access, const std::string& path, std::string& why);

}  // namespace paperlet::host
