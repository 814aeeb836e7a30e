# The browser build, included from the top-level CMakeLists.txt under
# emcmake once the logic's object libraries are defined: the WebAssembly
# module of the logic, the browser backend, the form player and the dump.
# Debian's emscripten keeps its library cache frozen in its own folder; the
# build uses what is there and fetches nothing.

# -- Header-only libraries from the build machine: only their own folders go on
# the include path; the rest of /usr/include belongs to glibc.
foreach(lib nlohmann fmt fast_float)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: scripts/install-deps.sh installs it")
  endif()
  file(COPY /usr/include/${lib} DESTINATION ${PROJECT_BINARY_DIR}/third_party/include)
endforeach()
add_library(paperlet_third_party INTERFACE)
target_include_directories(paperlet_third_party SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/third_party/include)
foreach(layer core items grid shared)
  target_link_libraries(paperlet_${layer} PUBLIC paperlet_third_party)
endforeach()

add_library(paperlet_logic STATIC
  $<TARGET_OBJECTS:paperlet_core> $<TARGET_OBJECTS:paperlet_items> $<TARGET_OBJECTS:paperlet_grid>
  $<TARGET_OBJECTS:paperlet_shared>)
target_link_libraries(paperlet_logic PUBLIC paperlet_platform paperlet_third_party)

file(GLOB PAPERLET_WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp src/platform/web/*.h)
add_executable(paperlet_web ${PAPERLET_WEB_SOURCES} src/host/web/web_module.cpp src/host/form_player.cpp
               src/host/widget_dump.cpp)
target_link_libraries(paperlet_web PRIVATE paperlet_logic)
set_target_properties(paperlet_web PROPERTIES OUTPUT_NAME paperlet SUFFIX .mjs)
# An ES module that makes one instance per call of its default export; the
# package's own JavaScript (web/src/) is the only caller of its functions.
target_link_options(paperlet_web PRIVATE
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createPaperletModule
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -sEXPORTED_FUNCTIONS=_malloc,_free
  $<$<NOT:$<CONFIG:Debug>>:-O2>)

# -- The typed toolkit suite on this backend, run under node: GoogleTest built
# from Debian's sources (googletest) with the same compiler.
set(PAPERLET_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(EXISTS ${PAPERLET_GTEST_SOURCE}/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${PAPERLET_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(web_toolkit_tests tests/platform/toolkit_test.cpp tests/platform/locale_rules_test.cpp
                 tests/platform/right_to_left_test.cpp tests/support/web_test_main.cpp src/platform/web/web_locale.cpp
                 src/platform/web/web_toolkit.cpp src/platform/web/web_paint.cpp src/platform/web/web_accessible.cpp)
  target_include_directories(web_toolkit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Built for the tests' time, not for speed: the suite is small, its
  # templates are not.
  target_compile_options(web_toolkit_tests PRIVATE -O1)
  target_compile_options(gtest PRIVATE -O1)
  target_link_libraries(web_toolkit_tests PRIVATE paperlet_logic gtest)
  set_target_properties(web_toolkit_tests PROPERTIES SUFFIX .js
                        LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/web_test_page.js)
  target_link_options(web_toolkit_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
                      --pre-js ${PROJECT_SOURCE_DIR}/tests/support/web_test_page.js)
  enable_testing()
  add_test(NAME web_toolkit COMMAND node $<TARGET_FILE:web_toolkit_tests>)
  set_tests_properties(web_toolkit PROPERTIES ENVIRONMENT "PAPERLET_WEB_LOCALE=${PROJECT_SOURCE_DIR}/web/src/locale.js")
endif()
