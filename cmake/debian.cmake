# The Debian packages, made by `cpack -G DEB` from the install's components,
# split as a distribution splits a library:
#   libpaperlet0.1    the shared library (the name carries its SONAME's version)
#   libpaperlet-dev   the headers, the CMake and pkg-config packages, the .so link,
#                     the Qt Designer plugin
#   paperlet          the command, its manual and completion, the example forms
#   python3-paperlet  the Python module
# Each has its copyright file and changelog in /usr/share/doc/PACKAGE, and
# `lintian` finds no error in them (the test debian_packages).

set(PAPERLET_PACKAGE_MAINTAINER "Paperlet developers <developers@paperlet.org>" CACHE STRING
    "The Maintainer field of the Debian packages: a name and a mail address")

set(lib_package libpaperlet${PAPERLET_SOVERSION})
set(deb_version ${PROJECT_VERSION}-1)
set(deb_packages lib ${lib_package} dev libpaperlet-dev command paperlet python python3-paperlet)

# The copyright file and the changelog of each package, only in the packages
# (EXCLUDE_FROM_ALL: `cmake --install` leaves them out).
string(TIMESTAMP deb_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(cmake/debian-copyright ${PROJECT_BINARY_DIR}/debian/copyright COPYONLY)
configure_file(cmake/debian-changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/debian/changelog.Debian
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
while(deb_packages)
  list(POP_FRONT deb_packages component package)
  install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${package})
endwhile()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paperlet)
set(CPACK_PACKAGE_VENDOR Paperlet)
set(CPACK_PACKAGE_CONTACT ${PAPERLET_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL lib dev command python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)

# The library's and the command's depends are what dpkg-shlibdeps finds them
# linked against (Qt 6 Widgets, zlib, the C++ runtime); the library's shlibs
# file and its ldconfig trigger come with it.
set(CPACK_DEBIAN_LIB_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMMAND_PACKAGE_SHLIBDEPS ON)
# The Designer plugin of the -dev package links the library of this build,
# which dpkg-shlibdeps finds here; its package is in the depends by name.
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The loader's cache is updated by the trigger that Debian's policy asks
# for; CPack's own maintainer scripts would call ldconfig themselves.
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian-lib/triggers
    ${PROJECT_SOURCE_DIR}/cmake/debian-lib/postinst ${PROJECT_SOURCE_DIR}/cmake/debian-lib/postrm)
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${lib_package} (= ${deb_version}), qt6-base-dev")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${lib_package} (= ${deb_version}), python3:any")
set(CPACK_DEBIAN_LIB_PACKAGE_MULTIARCH same)
set(CPACK_DEBIAN_DEV_PACKAGE_MULTIARCH same)

set(CPACK_COMPONENT_LIB_DESCRIPTION "business document forms for accounting applications - library
Paperlet is a control that an accounting application embeds to show a
business document form (an invoice, a quote, an order). The host describes
the form through a write-only interface of 121 members; the control draws
it, prints it as a PDF and describes its widgets as JSON.
.
This package holds the shared library, with its C interface and its Qt 6
widget.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "business document forms for accounting applications - development files
Paperlet is a control that an accounting application embeds to show a
business document form (an invoice, a quote, an order).
.
This package holds the headers of the C interface and of the Qt 6 widget,
the CMake package (find_package(Paperlet)) and paperlet.pc for pkg-config.")
set(CPACK_COMPONENT_COMMAND_DESCRIPTION "business document forms for accounting applications - command
Paperlet is a control that an accounting application embeds to show a
business document form (an invoice, a quote, an order).
.
This package holds the paperlet command, which plays a form description (a
JSON list of member calls) and renders the form as an image or a PDF, dumps
its widgets as JSON or shows it in a window; and the example forms.")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "business document forms for accounting applications - Python 3 module
Paperlet is a control that an accounting application embeds to show a
business document form (an invoice, a quote, an order).
.
This package holds the Python 3 module over the library's C interface.")

# The command finds the library from its own folder in any prefix; in the
# package it is where the system's loader looks, and a search path of the
# program's own is what Debian's policy forbids.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian-prebuild.cmake)
include(CPack)
