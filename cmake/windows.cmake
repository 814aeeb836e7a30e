# The Windows build, included from the top-level CMakeLists.txt once the logic
# (paperlet_logic) is defined: the Win32 backend, the third-party code the
# host layer and the tests need, and the test programs that run under Wine.

# The programs need only what Windows 10 has (see the toolchain file for the
# static runtime). Unicode throughout, and no min/max macros.
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# -- nlohmann-json: header only, taken from the build machine. ----------------
# Only its own folder is put on the include path: the rest of the build
# machine's /usr/include belongs to glibc and must not reach the cross compiler.
set(PAPERLET_NLOHMANN_INCLUDE /usr/include/nlohmann CACHE PATH "nlohmann-json's header folder")
if(EXISTS ${PAPERLET_NLOHMANN_INCLUDE}/json.hpp)
  file(COPY ${PAPERLET_NLOHMANN_INCLUDE} DESTINATION ${PROJECT_BINARY_DIR}/third_party/include)
  add_library(nlohmann_json INTERFACE)
  target_include_directories(nlohmann_json SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/third_party/include)
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
else()
  message(WARNING "nlohmann-json not found at ${PAPERLET_NLOHMANN_INCLUDE}; install nlohmann-json3-dev")
endif()

# -- The Win32 backend. ---------------------------------------------------------
# Built when src/platform/win32/ has sources; the widget backend and the host
# code for Windows link it.
file(GLOB PAPERLET_WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp src/platform/win32/*.h)
if(PAPERLET_WIN32_SOURCES)
  add_library(paperlet_win32 STATIC ${PAPERLET_WIN32_SOURCES})
  target_link_libraries(paperlet_win32 PUBLIC paperlet_logic
                        ole32 oleaut32 oleacc uuid comctl32 comdlg32 user32 gdi32 windowscodecs)
endif()

# -- The host side on Windows: paperlet.dll (the C interface) and paperlet.exe
# (the command), over the same player, dump and embedding interface as on
# Linux; only the embedding itself is the Win32 backend's.
if(TARGET paperlet_win32)
  file(GLOB PAPERLET_WIN_HOST_SOURCES CONFIGURE_DEPENDS src/host/*.cpp src/host/win32/*.cpp)
  list(FILTER PAPERLET_WIN_HOST_SOURCES EXCLUDE REGEX "/(main|c_abi)\\.cpp$")
  add_library(paperlet_host STATIC ${PAPERLET_WIN_HOST_SOURCES})
  target_compile_definitions(paperlet_host PUBLIC PAPERLET_BUILDING)
  target_link_libraries(paperlet_host PUBLIC paperlet_logic paperlet_win32 nlohmann_json::nlohmann_json)

  add_library(paperlet SHARED src/host/c_abi.cpp)
  target_link_libraries(paperlet PRIVATE paperlet_host)
  set_target_properties(paperlet PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  # MSVC hosts link the DLL through paperlet.lib, made from the exports the
  # linker lists in paperlet.def.
  target_link_options(paperlet PRIVATE -Wl,--output-def,${PROJECT_BINARY_DIR}/paperlet.def)
  find_program(PAPERLET_DLLTOOL NAMES ${PAPERLET_MINGW_TRIPLE}-dlltool REQUIRED)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(dlltool_machine i386)
  else()
    set(dlltool_machine i386:x86-64)
  endif()
  add_custom_command(TARGET paperlet POST_BUILD
    COMMAND ${PAPERLET_DLLTOOL} -m ${dlltool_machine} -d paperlet.def -D paperlet.dll -l paperlet.lib
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    BYPRODUCTS ${PROJECT_BINARY_DIR}/paperlet.def ${PROJECT_BINARY_DIR}/paperlet.lib
    COMMENT "Writing paperlet.lib, the import library for MSVC")

  add_executable(paperlet_cli src/host/main.cpp)
  set_target_properties(paperlet_cli PROPERTIES OUTPUT_NAME paperlet RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  target_link_libraries(paperlet_cli PRIVATE paperlet_host)
endif()

# -- GoogleTest, compiled from Debian's sources (package googletest). -----------
set(PAPERLET_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${PAPERLET_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

enable_testing()
include(${PROJECT_SOURCE_DIR}/tests/windows.cmake)

# -- paperkit.dll: the control as an in-process automation object and OLE
# control, with its type library and tests.
if(TARGET paperlet_host)
  include(${PROJECT_SOURCE_DIR}/cmake/component.cmake)
endif()

# -- The zip of the Windows programs (cpack -G ZIP in build-win/): the DLLs,
# the command, the type library, the C header, the examples with the
# README's script, and a short text that says how to register and run.
if(TARGET paperlet_host)
  install(TARGETS paperlet RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
  install(FILES ${PROJECT_BINARY_DIR}/paperlet.lib ${PROJECT_BINARY_DIR}/paperlet.def DESTINATION lib)
  install(TARGETS paperlet_cli RUNTIME DESTINATION bin)
  install(FILES include/paperlet/paperlet.h ${PROJECT_BINARY_DIR}/include/paperlet/version.h
          DESTINATION include/paperlet)
  # The early-bound header of the control, which widl writes with the type
  # library; the member reference; the licence.
  install(FILES ${PAPERKIT_HEADER} DESTINATION include)
  install(FILES docs/reference.md DESTINATION docs)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  file(GLOB PAPERLET_EXAMPLE_FORMS CONFIGURE_DEPENDS examples/*.json)
  # The script is the README's quick start for Windows, as it stands there.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
  file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
  if(NOT readme MATCHES "<!-- quickstart: windows/form.vbs -->\n```vb\n([^`]*)```")
    message(FATAL_ERROR "README.md has no Windows quick start (windows/form.vbs)")
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/form.vbs "${CMAKE_MATCH_1}")
  install(FILES ${PAPERLET_EXAMPLE_FORMS} ${PROJECT_BINARY_DIR}/form.vbs DESTINATION examples)
  # A 32-bit control registers with the 32-bit regsvr32 and is reached by
  # the 32-bit script host, which 64-bit Windows keeps in SysWOW64; a command
  # prompt's own are the 64-bit ones.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(PAPERLET_ZIP_BITS 32-bit)
    set(PAPERLET_ZIP_REGSVR32 "%SystemRoot%\\SysWOW64\\regsvr32")
    set(PAPERLET_ZIP_CSCRIPT "%SystemRoot%\\SysWOW64\\cscript")
    set(PAPERLET_ZIP_NOTE "  On 32-bit Windows the plain regsvr32 and cscript are the 32-bit ones.\n")
  else()
    set(PAPERLET_ZIP_BITS 64-bit)
    set(PAPERLET_ZIP_REGSVR32 regsvr32)
    set(PAPERLET_ZIP_CSCRIPT cscript)
    set(PAPERLET_ZIP_NOTE "")
  endif()
  configure_file(cmake/windows-readme.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)

  set(CPACK_PACKAGE_NAME paperlet)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME windows-x86)  # the i686 build
  else()
    set(CPACK_SYSTEM_NAME windows-x64)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
endif()

# -- The Windows benchmark: creating a control against a plain Win32 program
# that creates the same shown controls (bench/win32_create_bench.cpp).
if(TARGET paperlet_host AND PAPERLET_BENCH)
  add_executable(paperlet_win32_bench bench/win32_create_bench.cpp)
  target_link_libraries(paperlet_win32_bench PRIVATE paperlet_host)
  set_target_properties(paperlet_win32_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  # A one-line scroll of the grid against a report list view of the same lines.
  add_executable(paperlet_win32_scroll_bench bench/win32_scroll_bench.cpp bench/forms.cpp)
  target_include_directories(paperlet_win32_scroll_bench PRIVATE bench)
  target_link_libraries(paperlet_win32_scroll_bench PRIVATE paperlet_host comctl32)
  set_target_properties(paperlet_win32_scroll_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endif()
