# What `make install` and `make deb` deliver: the installed files one by one,
# the desktop entry, man page and MIME type by their own validators, --help
# against the man page, and the Debian package installed into and removed
# from a scratch dpkg root. Skipped (77) where a checking tool is missing.
set(PLTVIEW_INSTALL_CHECKS
  MakeInstallPutsEachFile:tree
  DesktopEntryIsValid:desktop
  ManPageHasNoWarnings:man
  HelpAndManPageNameTheSameOptions:help
  MimeTypeFindsPlotsByNameAndMagic:mime
  DebInstallsRunsAndRemovesCleanly:deb)
foreach(entry ${PLTVIEW_INSTALL_CHECKS})
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 check)
  add_test(NAME Install.${name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/install_test $<TARGET_FILE:pltview> ${check})
  set_tests_properties(Install.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS install)
endforeach()
# make install and cpack read the build tree (and make checks it is built):
# one at a time.
set_tests_properties(Install.MakeInstallPutsEachFile Install.DebInstallsRunsAndRemovesCleanly
  PROPERTIES RESOURCE_LOCK pltview_build_tree)
set_tests_properties(Install.DebInstallsRunsAndRemovesCleanly PROPERTIES LABELS "install;deb")
