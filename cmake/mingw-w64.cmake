# Cross compiling for Windows with Debian's mingw-w64, posix thread model,
# for the processor the including toolchain file names in
# PAPERLET_MINGW_PROCESSOR (x86_64 or i686). The programs link the GCC
# runtime, libstdc++ and winpthread statically, so that they need only the
# DLLs every Windows system has.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${PAPERLET_MINGW_PROCESSOR})

set(PAPERLET_MINGW_TRIPLE ${PAPERLET_MINGW_PROCESSOR}-w64-mingw32)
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

# ctest runs the test programs under Wine when it is installed (Debian's
# wine starts 32- and 64-bit programs alike; 32-bit ones need wine32).
find_program(PAPERLET_WINE NAMES wine wine64)
if(PAPERLET_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PAPERLET_WINE})
endif()
