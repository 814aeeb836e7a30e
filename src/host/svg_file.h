#pragma once
// The form as an SVG file, from the draw lists every backend paints.

#include "platform/host_access.h"

#include <string>
#include <string_view>

namespace paperlet::host {

// Writes the surface `access` reads back as SVG to `path` (UTF-8); false
// when the file cannot be written.
bool saveSvg(const HostAccess& access, const std::string& path);

// Writes `bytes` as the whole of the file at `path`; false when any of it
// cannot be written. Every text output of the command goes through here.
bool writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace paperlet::host
