# The database of a run, read by Python's sqlite3 with the README's example queries; skipped
# where python3 is missing.
find_program(SCRIVLOX_PYTHON3 python3)
if(SCRIVLOX_PYTHON3)
  add_test(NAME export_queries
    COMMAND ${SCRIVLOX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/export_queries.py
      $<TARGET_FILE:scrivlox> ${CMAKE_SOURCE_DIR}/samples ${CMAKE_SOURCE_DIR}/README.md)
endif()
