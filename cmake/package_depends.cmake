# Read by cpack for every package it makes (CPACK_PROJECT_CONFIG_FILE,
# written by file(GENERATE) with the targets' paths): the Debian package's
# Depends, as dpkg-shlibdeps finds them in the program and its modules.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(files "$<TARGET_FILE:pltview>" "$<TARGET_FILE:pltview_sdl_module>"
    "$<TARGET_FILE:pltview_export_module>")
  # dpkg-shlibdeps wants a debian/control where it runs, even an empty one.
  set(dir "$<TARGET_FILE_DIR:pltview>/shlibdeps")
  file(MAKE_DIRECTORY "${dir}/debian")
  file(WRITE "${dir}/debian/control" "")
  execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${files}
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps on ${files} failed: ${err}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
