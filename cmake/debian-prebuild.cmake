# Run by CPack on the staged packages before they are made: the command
# loses the search path that lets it find the library from any prefix.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/paperlet")
foreach(program IN LISTS programs)
  file(RPATH_REMOVE FILE "${program}")
endforeach()
