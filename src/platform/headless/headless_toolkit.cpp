#include "platform/headless/headless_toolkit.h"

#include "platform/look.h"

#include <algorithm>
#include <cmath>

namespace paperlet::headless {

HeadlessToolkit::HeadlessToolkit() { initialize(); }

HeadlessToolkit::~HeadlessToolkit() {
    setEventSink(nullptr);
    surfaceGone();
}

FontRef HeadlessToolkit::makeFont(const FontSettings& settings) {
    auto f = std::make_shared<Font>();
    f->settings = settings;
    // A line a little taller than the font's pixel size, as text engines give it.
    const double pixels = double(fontPixels(settings.size));
    f->lineHeight = int(std::lround(pixels * 1.2));
    return f;
}

}  // namespace paperlet::headless
