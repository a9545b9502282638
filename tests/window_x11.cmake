# The viewer in a real X window under Xvfb (skipped where Xvfb or xdotool is
# missing): live keys and clicks must draw what the same --keys tokens draw.
add_test(NAME WindowX11.LiveInputDrawsWhatTheSameTokensDraw
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window_x11.sh $<TARGET_FILE:pltview>
          ${CMAKE_SOURCE_DIR}/samples/DEMO.PLT ${CMAKE_BINARY_DIR}/window_x11)
set_tests_properties(WindowX11.LiveInputDrawsWhatTheSameTokensDraw PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS window)
