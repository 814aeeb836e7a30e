#pragma once
// The PNG files of every backend: 8-bit straight RGBA at 96 dots an inch, the
// rows unfiltered and deflated by zlib.

#include "platform/host_access.h"

#include <string>
#include <vector>

namespace paperlet {

std::vector<uint8_t> encodePng(const Image& image);
// False when the image is null or the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace paperlet
