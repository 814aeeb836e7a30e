# Cross compiling for 32-bit Windows (i686), for the hosts that are 32-bit
# processes (cmake/mingw-w64.cmake).
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(PAPERLET_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
