# The web page (make web) in Debian's chromium, headless, against this
# build's native program: the same scripts give the same screen. Skipped
# (code 77) where chromium is not installed; `make test` builds the page and
# installs the test's node packages first.
if(NOT PLTVIEW_SANITIZE)
  set(PLTVIEW_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web/site CACHE PATH "The built web page")
  add_test(NAME WebPage.SameScreenAsNative
    COMMAND node ${CMAKE_SOURCE_DIR}/web/test/page_test.mjs ${PLTVIEW_WEB_SITE}
            $<TARGET_FILE:pltview> ${CMAKE_SOURCE_DIR}/samples ${CMAKE_BINARY_DIR}/web_page)
  set_tests_properties(WebPage.SameScreenAsNative PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS web)
endif()
