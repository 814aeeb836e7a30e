# Install rules and the packages that let other projects build against an
# installed Paperlet: a CMake package with two components (C gives
# Paperlet::c, the C interface; Widgets gives Paperlet::paperlet, the Qt
# widget, and finds Qt), paperlet.pc for pkg-config, the Python module, which
# finds the library beside it through a generated _installed.py, and a Debian
# package made by `cpack -G DEB`.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Before 1.0 a minor version may change the C interface, so it is part of the
# SONAME and of what a consumer's find_package accepts.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(PAPERLET_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(PAPERLET_COMPATIBILITY SameMinorVersion)
else()
  set(PAPERLET_SOVERSION ${PROJECT_VERSION_MAJOR})
  set(PAPERLET_COMPATIBILITY SameMajorVersion)
endif()
set_target_properties(paperlet PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PAPERLET_SOVERSION})
target_include_directories(paperlet INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

set(PAPERLET_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Paperlet CACHE STRING
    "Where the CMake package goes, under the prefix")
set(PAPERLET_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
    "Where the Python module goes, under the prefix")

# The command finds the library from its own folder, wherever the prefix is.
file(RELATIVE_PATH bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(paperlet_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")

# Paperlet::c is the library itself with the headers: all a C host needs, no
# Qt and no C++ compiler. Paperlet::paperlet adds what the widget's header
# needs: Qt Widgets and C++20.
set_target_properties(paperlet PROPERTIES EXPORT_NAME c)
add_library(paperlet_widget INTERFACE)
set_target_properties(paperlet_widget PROPERTIES EXPORT_NAME paperlet)
target_link_libraries(paperlet_widget INTERFACE paperlet Qt6::Widgets)
target_compile_features(paperlet_widget INTERFACE cxx_std_20)
# The same names in a project that builds Paperlet inside its own.
add_library(Paperlet::c ALIAS paperlet)
add_library(Paperlet::paperlet ALIAS paperlet_widget)
# Every file belongs to one of four components, which the Debian packages
# split as a distribution does: lib (the shared library), dev (what builds
# against it), command (the command, its manual, its completion and the
# example forms) and python (the module).
install(TARGETS paperlet EXPORT PaperletCTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lib)
install(TARGETS paperlet_widget EXPORT PaperletTargets COMPONENT dev)
install(TARGETS paperlet_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT command)
install(DIRECTORY include/paperlet DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/include/paperlet/version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/paperlet
        COMPONENT dev)

# -- The command's manual, made from its own --help, and its bash completion --
find_program(PAPERLET_HELP2MAN help2man)
if(PAPERLET_HELP2MAN)
  find_program(PAPERLET_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/paperlet.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${PAPERLET_HELP2MAN} --no-info --section 1 --source "Paperlet ${PROJECT_VERSION}"
            --name "play a business document form description, render, print, dump or show it"
            --output ${PROJECT_BINARY_DIR}/man/paperlet.1 $<TARGET_FILE:paperlet_cli>
    COMMAND ${PAPERLET_GZIP} -9nf ${PROJECT_BINARY_DIR}/man/paperlet.1
    DEPENDS paperlet_cli
    COMMENT "Making the manual page of paperlet from its --help")
  add_custom_target(paperlet_man ALL DEPENDS ${PROJECT_BINARY_DIR}/man/paperlet.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/paperlet.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT command)
else()
  message(STATUS "help2man not found (Debian's help2man): the command's manual page is left out")
endif()
install(FILES cmake/paperlet-completion.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME paperlet COMPONENT command)

# -- The Qt Designer plugin, where Qt's Designer development files are
# installed (Debian's qt6-tools-dev): the widget in Designer's widget box,
# into Qt's plugin folder, which is Designer's.
find_package(Qt6 QUIET COMPONENTS UiPlugin)
if(Qt6UiPlugin_FOUND)
  add_library(paperlet_designer MODULE src/designer/paperlet_designer_plugin.cpp
                                       src/designer/paperlet_designer_plugin.h)
  set_target_properties(paperlet_designer PROPERTIES AUTOMOC ON
                        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/designer
                        INSTALL_RPATH "$ORIGIN/../../..")
  target_link_libraries(paperlet_designer PRIVATE paperlet_widget Qt6::UiPlugin)
  install(TARGETS paperlet_designer LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/qt6/plugins/designer COMPONENT dev)
else()
  message(STATUS "Qt's UiPlugin not found (Debian's qt6-tools-dev): the Designer plugin is left out")
endif()

# What an install holds, built by scripts/example.sh: everything below is
# made by these targets.
add_custom_target(paperlet_dist)
add_dependencies(paperlet_dist paperlet paperlet_cli)
foreach(target paperlet_man paperlet_designer)
  if(TARGET ${target})
    add_dependencies(paperlet_dist ${target})
  endif()
endforeach()

# -- CMake package ----------------------------------------------------------------
install(EXPORT PaperletCTargets NAMESPACE Paperlet:: DESTINATION ${PAPERLET_INSTALL_CMAKEDIR} COMPONENT dev)
install(EXPORT PaperletTargets NAMESPACE Paperlet:: DESTINATION ${PAPERLET_INSTALL_CMAKEDIR} COMPONENT dev)
configure_package_config_file(cmake/PaperletConfig.cmake.in ${PROJECT_BINARY_DIR}/PaperletConfig.cmake
                              INSTALL_DESTINATION ${PAPERLET_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PaperletConfigVersion.cmake
                                 COMPATIBILITY ${PAPERLET_COMPATIBILITY})
install(FILES ${PROJECT_BINARY_DIR}/PaperletConfig.cmake ${PROJECT_BINARY_DIR}/PaperletConfigVersion.cmake
        DESTINATION ${PAPERLET_INSTALL_CMAKEDIR} COMPONENT dev)

# -- pkg-config ---------------------------------------------------------------------
# The paths are relative to the .pc file, so that the tree works wherever
# `cmake --install --prefix` puts it.
function(paperlet_pc_path var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var} "${dir}" PARENT_SCOPE)
  else()
    set(${var} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
set(PAPERLET_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
paperlet_pc_path(PAPERLET_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
paperlet_pc_path(PAPERLET_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
configure_file(cmake/paperlet.pc.in ${PROJECT_BINARY_DIR}/paperlet.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/paperlet.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# -- Python module ----------------------------------------------------------------
# The module finds the library by the path from its own folder to the
# library's, as both lie under the prefix.
file(RELATIVE_PATH python_to_lib ${CMAKE_INSTALL_PREFIX}/${PAPERLET_INSTALL_PYTHONDIR}/paperlet
     ${CMAKE_INSTALL_FULL_LIBDIR})
string(REGEX REPLACE "/$" "" python_to_lib "${python_to_lib}")
set(PAPERLET_PYTHON_LIBRARY "${python_to_lib}/libpaperlet.so.${PAPERLET_SOVERSION}")
configure_file(cmake/paperlet_installed.py.in ${PROJECT_BINARY_DIR}/python/paperlet/_installed.py @ONLY)
install(DIRECTORY python/paperlet DESTINATION ${PAPERLET_INSTALL_PYTHONDIR} COMPONENT python
        PATTERN __pycache__ EXCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/python/paperlet/_installed.py DESTINATION ${PAPERLET_INSTALL_PYTHONDIR}/paperlet
        COMPONENT python)

# -- Examples -------------------------------------------------------------------------
file(GLOB PAPERLET_EXAMPLE_FORMS CONFIGURE_DEPENDS examples/*.json)
install(FILES ${PAPERLET_EXAMPLE_FORMS} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT command)
install(PROGRAMS python/examples/render_forms.py DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT command)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT command)

# -- Debian packages (cpack -G DEB) ---------------------------------------------------
if(PROJECT_IS_TOP_LEVEL)
  include(cmake/debian.cmake)
endif()
