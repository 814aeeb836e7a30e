# Cross compiling for 32-bit Windows (i686), for the hosts that are 32-bit
# processes, with Debian's mingw-w64, posix thread model. The programs link
# the GCC runtime, libstdc++ and winpthread statically, so that they need only
# the DLLs every Windows system has.
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(PAPERLET_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${PAPERLET_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAPERLET_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PAPERLET_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the mingw-w64 tree only; programs
# (code generators, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PAPERLET_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static makes the linker take libwinpthread.a over its import library; the
# system DLLs are still reached through their import libraries.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

# ctest runs the test programs under Wine when it is installed.
find_program(PAPERLET_WINE NAMES wine)
if(PAPERLET_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAPERLET_WINE})
endif()
