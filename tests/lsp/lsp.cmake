# The editor server driven through JSON-RPC by a scripted client; skipped where python3 is
# missing.
find_program(SCRIVLOX_PYTHON3 python3)
if(SCRIVLOX_PYTHON3)
  add_test(NAME lsp_sessions
    COMMAND ${SCRIVLOX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/sessions.py $<TARGET_FILE:scrivlox-lsp>)
  set_tests_properties(lsp_sessions PROPERTIES TIMEOUT 300)
endif()
