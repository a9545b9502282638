# The multi-gigabyte inputs of the bounds tests: minutes at worst while the
# page cache fills, so they run once here, under their own label
# (ctest -LE large leaves them out).
add_test(NAME Bounds.MultiGigabyteInputs
  COMMAND pltview_tests --gtest_filter=BoundsTest.MultiGigabyteInputsStayWithinMemoryAndTime)
set_tests_properties(Bounds.MultiGigabyteInputs PROPERTIES
  ENVIRONMENT PLTVIEW_LARGE_TESTS=1 TIMEOUT 900 LABELS large)
