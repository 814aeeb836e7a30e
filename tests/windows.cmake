# The test programs of the Windows build, included from cmake/windows.cmake.
# They are the Linux build's programs less the tests that need Qt: the logic on
# the recording toolkit proves that it runs on Windows as it runs on Linux.
# Each program is written to build-win/tests/<name>.exe and is a test of
# ctest's, which runs it under Wine (the toolchain file's cross-compiling
# emulator); scripts/test-windows.sh makes the Wine prefix and runs ctest.

# paperlet_windows_test(<name> <source>...): a test program from test sources
# (paths relative to tests/).
function(paperlet_windows_test name)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/tests/ OUTPUT_VARIABLE sources)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main_windows.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Wine maps the build machine's root to drive Z:, so the source tree is
  # found wherever the program is started.
  target_compile_definitions(${name} PRIVATE PAPERLET_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE $<TARGET_NAME_IF_EXISTS:paperlet_host> paperlet_logic $<TARGET_NAME_IF_EXISTS:paperlet_win32> GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endfunction()

paperlet_windows_test(core_tests
  core/control_test.cpp
  core/dispatch_test.cpp
  core/form_cycle_recorded_test.cpp
  core/member_table_test.cpp)

paperlet_windows_test(items_tests
  items/check_box_test.cpp
  items/combo_box_test.cpp
  items/label_test.cpp
  items/shapes_test.cpp
  items/text_box_test.cpp
  items/text_markers_test.cpp)

paperlet_windows_test(grid_tests
  grid/appearance_test.cpp
  grid/events_test.cpp
  grid/focus_events_test.cpp
  grid/layout_test.cpp
  grid/number_format_test.cpp
  grid/scrolling_test.cpp
  grid/transactions_test.cpp)

# The toolkit tests every backend runs, here on the backends that
# platform/toolkit_backends.h lists for Windows, and the Win32 backend's own
# tests; the Linux build never sees the win32 folder.
file(GLOB win32_tests CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/tests
     ${PROJECT_SOURCE_DIR}/tests/platform/win32/*_test.cpp)
if(TARGET paperlet_win32)
  paperlet_windows_test(platform_tests platform/toolkit_test.cpp platform/right_to_left_test.cpp platform/outline_test.cpp
                        platform/atomic_file_test.cpp platform/locale_rules_test.cpp
                        ${win32_tests})
  # The process's memory, for the test of a huge hidden form.
  target_link_libraries(platform_tests PRIVATE psapi)
endif()

# paperlet.dll as a host loads it: through its import library, found beside
# the test program.
if(TARGET paperlet)
  add_executable(c_abi_tests ${PROJECT_SOURCE_DIR}/tests/host/win32/c_abi_dll_test.cpp
                             ${PROJECT_SOURCE_DIR}/tests/host/win32/right_to_left_dll_test.cpp
                             ${PROJECT_SOURCE_DIR}/tests/support/test_main_windows.cpp)
  target_link_libraries(c_abi_tests PRIVATE paperlet paperlet_platform GTest::gtest)
  target_compile_definitions(c_abi_tests PRIVATE PAPERLET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(c_abi_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_custom_command(TARGET c_abi_tests POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:paperlet> ${PROJECT_BINARY_DIR}/tests/)
  add_test(NAME c_abi_tests COMMAND c_abi_tests)
  set_tests_properties(c_abi_tests PROPERTIES WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endif()

# The long session on the Win32 backend: windows and GDI objects back to
# where they were, resident memory flat (scripts/test-windows.sh runs it).
if(TARGET paperlet_host)
  add_executable(session_soak ${PROJECT_SOURCE_DIR}/tests/soak/session_soak.cpp)
  target_compile_definitions(session_soak PRIVATE PAPERLET_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}")
  target_include_directories(session_soak PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(session_soak PRIVATE paperlet_host psapi)
  set_target_properties(session_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endif()
