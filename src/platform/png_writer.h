#pragma once
// A PNG encoder with no library behind it, for backends whose platform has no
// encoder at hand that works everywhere they run: 8-bit RGBA, deflate's
// stored blocks (no compression), so the file is as large as its pixels.

#include "platform/toolkit_driver.h"

#include <string>
#include <vector>

namespace paperlet {

std::vector<uint8_t> encodePng(const Image& image);
// False when the image is null or the file cannot be written.
bool writePng(const Image& image, const std::string& path);

}  // namespace paperlet
