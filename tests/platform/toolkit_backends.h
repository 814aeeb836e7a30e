#pragma once
// The backends the shared toolkit tests run on, by build. A new backend joins
// them by adding its type to the list of its build.

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "platform/win32/win32_toolkit.h"
#elif defined(__EMSCRIPTEN__)
#include "platform/web/web_toolkit.h"
#else
#include "platform/headless/headless_toolkit.h"
#include "platform/qt/qt_toolkit.h"
#endif

namespace paperlet::test {

#if defined(_WIN32)
using ToolkitBackends = ::testing::Types<win32::Win32Toolkit>;
#elif defined(__EMSCRIPTEN__)
using ToolkitBackends = ::testing::Types<web::WebToolkit>;
#else
using ToolkitBackends = ::testing::Types<headless::HeadlessToolkit, qt::QtToolkit>;
#endif

}  // namespace paperlet::test
