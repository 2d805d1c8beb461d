# The HTML documentation as a whole: the sample application's site checked by a real HTML
# parser, and loaded by a real browser. Each is skipped where its tool is missing.
add_test(NAME html_site_check
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/site_check.sh $<TARGET_FILE:scrivlox> ${CMAKE_SOURCE_DIR}/samples)
set_tests_properties(html_site_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
add_test(NAME html_browser_check
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/browser_check.sh $<TARGET_FILE:scrivlox> ${CMAKE_SOURCE_DIR}/samples)
set_tests_properties(html_browser_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
