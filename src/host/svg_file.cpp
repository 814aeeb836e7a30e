#include "host/svg_file.h"

#include "platform/svg_writer.h"

#include <filesystem>
#include <fstream>

namespace paperlet::host {

bool writeWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

bool saveSvg(const HostAccess& access, const std::string& path) {
    const std::unique_ptr<TextMeasurer> measure = access.fontMeasurer();
    return writeWholeFile(path, surfaceSvg(access, *measure));
}

}  // namespace paperlet::host
