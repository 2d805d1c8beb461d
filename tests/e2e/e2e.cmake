# The menu shell driven in a real terminal through tmux; skipped where tmux is missing.
add_test(NAME e2e_menu_shell
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/menu_shell.sh $<TARGET_FILE:scrivlox>
          ${CMAKE_SOURCE_DIR}/tests/fixtures)
set_tests_properties(e2e_menu_shell PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# A whole session from the menus, without command-line options: the dialogs, the file chooser
# and its pick list, a run and the help index.
add_test(NAME e2e_menu_dialogs
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/menu_dialogs.sh $<TARGET_FILE:scrivlox>)
set_tests_properties(e2e_menu_dialogs PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
