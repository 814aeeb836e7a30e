#pragma once
// A PNG encoder for backends whose platform has no encoder at hand that
// works everywhere they run: 8-bit RGBA, each row filtered by the one above,
// deflated by zlib.

#include "platform/toolkit_driver.h"

#include <string>
#include <vector>

namespace paperlet {

std::vector<uint8_t> encodePng(const Image& image);
// False when the image is null or the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace paperlet
