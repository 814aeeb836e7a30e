# paperkit.dll, the in-process automation control Paperkit.Paperlet, and its
# tests; included from cmake/windows.cmake once paperlet_host and the test
# programs' list exist.
#
# The type library Paperkit comes from the member table: generate_idl.py
# writes paperkit.idl from include/paperlet/members.def and events.def, and widl compiles it
# into paperkit.tlb (carried by the DLL as a resource, and installed beside
# it) and paperkit.h (the early-bound header the component implements and
# clients include).

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(PAPERLET_WIDL NAMES ${PAPERLET_MINGW_TRIPLE}-widl widl REQUIRED)
# widl reads the platform's interface definitions (oaidl.idl, ocidl.idl) and
# stdole2.tlb, which Debian ships with Wine (packages libwine-dev, libwine).
set(PAPERLET_IDL_DIR /usr/include/wine/wine/windows CACHE PATH "The folder of oaidl.idl and ocidl.idl")
set(PAPERLET_STDOLE_DIR /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH "The folder of stdole2.tlb")
if(NOT EXISTS ${PAPERLET_IDL_DIR}/oaidl.idl OR NOT EXISTS ${PAPERLET_STDOLE_DIR}/stdole2.tlb)
  message(FATAL_ERROR "oaidl.idl or stdole2.tlb not found; install libwine-dev (scripts/install-deps.sh)")
endif()

enable_language(RC)

set(PAPERKIT_GEN ${PROJECT_BINARY_DIR}/component)
set(PAPERKIT_IDL ${PAPERKIT_GEN}/paperkit.idl)
set(PAPERKIT_TLB ${PAPERKIT_GEN}/paperkit.tlb)
set(PAPERKIT_HEADER ${PAPERKIT_GEN}/paperkit.h)
set(PAPERKIT_BITMAP ${PAPERKIT_GEN}/toolbox.bmp)
file(MAKE_DIRECTORY ${PAPERKIT_GEN})

# The type library is the build's platform's (win32 or win64): a 32-bit
# paperkit.dll registers it under the win32 key.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(PAPERKIT_TLB_PLATFORM --win32)
else()
  set(PAPERKIT_TLB_PLATFORM --win64)
endif()
set(widl ${PAPERLET_WIDL} ${PAPERKIT_TLB_PLATFORM} --nostdinc -I${PAPERLET_IDL_DIR} -L${PAPERLET_STDOLE_DIR})
add_custom_command(OUTPUT ${PAPERKIT_IDL}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/src/component/generate_idl.py
          ${PROJECT_SOURCE_DIR}/include/paperlet/members.def ${PROJECT_SOURCE_DIR}/include/paperlet/events.def
          ${PROJECT_SOURCE_DIR}/src/component/paperkit.idl.in ${PAPERKIT_IDL}
  DEPENDS ${PROJECT_SOURCE_DIR}/src/component/generate_idl.py ${PROJECT_SOURCE_DIR}/include/paperlet/members.def
          ${PROJECT_SOURCE_DIR}/include/paperlet/events.def
          ${PROJECT_SOURCE_DIR}/src/component/paperkit.idl.in
  COMMENT "Writing the type library's IDL from the member table")
add_custom_command(OUTPUT ${PAPERKIT_TLB} ${PAPERKIT_HEADER}
  COMMAND ${widl} -t -o ${PAPERKIT_TLB} ${PAPERKIT_IDL}
  COMMAND ${widl} -h -o ${PAPERKIT_HEADER} ${PAPERKIT_IDL}
  DEPENDS ${PAPERKIT_IDL}
  COMMENT "Compiling the type library Paperkit")
add_custom_command(OUTPUT ${PAPERKIT_BITMAP}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/src/component/toolbox_bitmap.py ${PAPERKIT_BITMAP}
  DEPENDS ${PROJECT_SOURCE_DIR}/src/component/toolbox_bitmap.py)
add_custom_target(paperkit_typelib DEPENDS ${PAPERKIT_TLB} ${PAPERKIT_HEADER} ${PAPERKIT_BITMAP})

configure_file(${PROJECT_SOURCE_DIR}/src/component/paperkit.rc.in ${PAPERKIT_GEN}/paperkit.rc @ONLY)
set_source_files_properties(${PAPERKIT_GEN}/paperkit.rc PROPERTIES OBJECT_DEPENDS "${PAPERKIT_TLB};${PAPERKIT_BITMAP}")

file(GLOB PAPERKIT_SOURCES CONFIGURE_DEPENDS src/component/*.cpp src/component/*.h)
add_library(paperkit SHARED ${PAPERKIT_SOURCES} ${PAPERKIT_GEN}/paperkit.rc src/component/paperkit.def)
add_dependencies(paperkit paperkit_typelib)
target_include_directories(paperkit PRIVATE ${PAPERKIT_GEN})
target_link_libraries(paperkit PRIVATE paperlet_host)
set_target_properties(paperkit PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# On 32-bit Windows the exported functions are __stdcall, decorated with the
# size of their arguments (DllCanUnloadNow@0); the DLL exports them by their
# plain names, as COM looks them up, which the linker matches quietly here.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(paperkit PRIVATE -Wl,--enable-stdcall-fixup)
endif()

install(TARGETS paperkit RUNTIME DESTINATION bin)
install(FILES ${PAPERKIT_TLB} DESTINATION bin)

# -- Tests: clients of the DLL, as hosts reach it. Each program finds
# paperkit.dll beside itself and registers it for its run.
function(paperkit_test name)
  list(TRANSFORM ARGN PREPEND ${PROJECT_SOURCE_DIR}/tests/ OUTPUT_VARIABLE sources)
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/test_main_windows.cpp)
  add_dependencies(${name} paperkit)
  target_include_directories(${name} PRIVATE ${PAPERKIT_GEN} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE PAPERLET_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE paperlet_logic nlohmann_json::nlohmann_json GTest::gtest
                        ole32 oleaut32 uuid user32 gdi32)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:paperkit> ${PROJECT_BINARY_DIR}/tests/)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
endfunction()

file(GLOB paperkit_tests CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/tests
     ${PROJECT_SOURCE_DIR}/tests/component/*_test.cpp)
if(paperkit_tests)
  paperkit_test(component_tests ${paperkit_tests} component/component_support.cpp)
endif()
