# The viewer in a real X window, driven by real key presses and mouse clicks
# through the X server (Xvfb + xdotool). Skips (code 77) when no X server can
# be started here.
add_test(NAME e2e_x11_session
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/x11_session.sh
          $<TARGET_FILE:pltview> ${CMAKE_SOURCE_DIR}/samples/DEMO.PLT
          ${CMAKE_BINARY_DIR}/e2e_x11)
set_tests_properties(e2e_x11_session PROPERTIES
  SKIP_RETURN_CODE 77
  TIMEOUT 180
  LABELS e2e
  # The host's X and D-Bus libraries keep a few blocks to the end; in the
  # sanitizer build they are not the viewer's leaks.
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
