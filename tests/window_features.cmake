# The window's newer features under Xvfb (skipped where Xvfb or xdotool is
# missing): the wheel, a file dropped on it (through a small XDND source,
# since xdotool cannot drag), a plot rewritten while shown, live input after
# a script, and what an idle or busy window costs.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(xdnd_drop ${CMAKE_SOURCE_DIR}/tests/x11/xdnd_drop.cpp)
target_link_libraries(xdnd_drop PRIVATE PkgConfig::X11)
add_test(NAME WindowX11.WheelDropRewriteAndCost
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/x11_features.sh $<TARGET_FILE:pltview>
          ${CMAKE_SOURCE_DIR}/samples/DEMO.PLT ${CMAKE_SOURCE_DIR}/samples/GLYPHS.PLT
          $<TARGET_FILE:xdnd_drop> ${CMAKE_BINARY_DIR}/x11_features)
set_tests_properties(WindowX11.WheelDropRewriteAndCost PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 240 LABELS window
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
