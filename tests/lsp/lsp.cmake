# The editor server driven through JSON-RPC by a scripted client; skipped where python3 is
# missing.
find_program(SCRIVLOX_PYTHON3 python3)
if(SCRIVLOX_PYTHON3)
  add_test(NAME lsp_sessions
    COMMAND ${SCRIVLOX_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/sessions.py $<TARGET_FILE:scrivlox-lsp>)
  set_tests_properties(lsp_sessions PROPERTIES TIMEOUT 300)
endif()

# A real editor as the client: Neovim headless with a Lua script; skipped where nvim cannot run.
add_test(NAME lsp_nvim_client
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/nvim_client.sh $<TARGET_FILE:scrivlox-lsp>)
set_tests_properties(lsp_nvim_client PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
