# One run of the fixture with every output, under both statement rules: the listing, the pages,
# the tags, --calls and the three check formats agree on every routine, problem and name.
# Skipped where python3 is missing.
find_program(SCRIVLOX_PYTHON3 python3)
if(SCRIVLOX_PYTHON3)
  add_test(NAME outputs_agree
    COMMAND ${SCRIVLOX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/outputs_agree.py
      $<TARGET_FILE:scrivlox> ${CMAKE_SOURCE_DIR}/tests/fixtures/agree)
endif()
