# Files installed compressed as Debian wants them: gzip -9, without a name
# or a time stamp, so that two builds give the same bytes.
function(vorne_compress source compressed)
  get_filename_component(directory "${compressed}" DIRECTORY)
  get_filename_component(name "${compressed}" NAME)
  add_custom_command(
    OUTPUT "${compressed}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${directory}"
    COMMAND "${VORNE_GZIP}" -n -9 -c "${source}" > "${compressed}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "compress_${name}" target)
  add_custom_target("${target}" ALL DEPENDS "${compressed}")
endfunction()

# A manual page, written in roff by hand; source is relative to the project.
function(vorne_install_man_page source)
  get_filename_component(name "${source}" NAME)
  string(REGEX MATCH "[0-9]$" section "${name}")
  set(compressed "${PROJECT_BINARY_DIR}/man/${name}.gz")
  vorne_compress("${PROJECT_SOURCE_DIR}/${source}" "${compressed}")
  install(FILES "${compressed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endfunction()
