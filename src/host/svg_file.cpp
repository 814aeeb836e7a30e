/*
 * Builds the whole SVG text in memory before `path` is touched, then writes it in one go.
 */
#include "host/svg_file.h"

#include "platform/atomic_file.h"
#include "platform/svg_writer.h"

namespace paperlet::host {

bool saveSvg(const HostAccess& access, const std::string& path, std::string& why) {
    // Owned here until the return; surfaceSvg only borrows it.
    const std::unique_ptr<TextMeasurer> measure = access.fontMeasurer();
    const std::string svg = surfaceSvg(access, *measure);
    return paperlet::writeWholeFile(path, svg.data(), svg.size(), why);
}

}  // namespace paperlet::host
