# What `make install` and `make deb` put on a Linux system: the program and
# its modules, its man page, the desktop entry and MIME type that open plot
# files with it, and an icon drawn from the demo plot by the viewer's own
# record handlers.

# The icon generator draws with the logic and the headless platform layer.
add_executable(pltview_make_icon ${CMAKE_SOURCE_DIR}/dist/make_icon.cpp)
target_link_libraries(pltview_make_icon PRIVATE pltlogic)

set(PLTVIEW_ICON_SIZES 48 128 256)
set(PLTVIEW_ICON_PLOT ${CMAKE_SOURCE_DIR}/samples/DEMO.PLT)
set(PLTVIEW_ICONS)
foreach(size ${PLTVIEW_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/pltview.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND pltview_make_icon ${PLTVIEW_ICON_PLOT} ${size} ${icon}
    DEPENDS pltview_make_icon ${PLTVIEW_ICON_PLOT}
    COMMENT "Drawing the ${size}x${size} icon from ${PLTVIEW_ICON_PLOT}"
    VERBATIM)
  list(APPEND PLTVIEW_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pltview_icons ALL DEPENDS ${PLTVIEW_ICONS})

install(TARGETS pltview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window and export modules, where the program looks for them: lib/pltview
# beside its bin folder. Not libraries for others to link: no soname, no
# links, and the modes of shared objects.
install(TARGETS ${PLTVIEW_MODULES} LIBRARY DESTINATION ${PLTVIEW_MODULE_DIR}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pltview.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pltview.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/pltview.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The Debian package (`make deb`, or cpack -G DEB in the build folder).
set(PLTVIEW_PACKAGE_CONTACT "pltview developers <pltview@users.invalid>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pltview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PLTVIEW_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for P-CAD printed-circuit plot files (.PLT)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"pltview shows the binary plot files of the P-CAD printed-circuit design
system as the DOS viewer did: every record drawn into a framed 16-colour
640 x 480 screen (or 640 x 350), with pan, zoom, scroll bars, a rubber-band
window, pointer coordinates, help and file-information windows, and an
optional listing of the file's records. Without a window it runs from
scripted keys to take screenshots, or exports a plot to SVG, PDF, PNG or
Gerber.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from dpkg-shlibdeps, run on the program and its
# modules (their libraries, SDL2 and cairo, are the package's as well) by
# package_depends.cmake when cpack makes the package. Not by CPack's own
# run of it: seeing shared objects below usr/lib, CPack would also add
# ldconfig calls to the maintainer scripts, which private modules do not
# need and which would leave the package half there after dpkg -r.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake
  INPUT ${CMAKE_SOURCE_DIR}/cmake/package_depends.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The build keeps debug information; the package ships the program without.
set(CPACK_STRIP_FILES ON)
include(CPack)
