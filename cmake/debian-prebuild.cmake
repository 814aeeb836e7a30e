# Run by CPack on the staged packages before they are made: the command
# and the Designer plugin lose the search path that lets them find the
# library from any prefix.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/paperlet"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/plugins/designer/*.so")
foreach(program IN LISTS programs)
  file(RPATH_REMOVE FILE "${program}")
endforeach()
