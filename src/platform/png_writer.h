#pragma once
// The PNG files of every backend: 8-bit straight RGBA at 96 dots an inch, the
// rows unfiltered and deflated by zlib.

#include "platform/host_access.h"

#include <string>
#include <vector>

namespace paperlet {

std::vector<uint8_t> encodePng(const Image& image);
// Writes the file whole or not at all (platform/atomic_file.h). False when
// the image is null or the file cannot be written; `why` says which.
bool writePng(const Image& image, const std::string& path, std::string& why);
inline bool writePng(const Image& image, const std::string& path) {
    std::string why;
    return writePng(image, path, why);
}

}  // namespace paperlet
