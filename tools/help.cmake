# The help files SCRIVLOX.HP1 and SCRIVLOX.HP2, made from the topic sources under data/help/
# (taken in name order) and placed beside the executable, which looks for them in its own
# directory first; installed, they go to share/scrivlox/. help_gen is built for the machine that
# runs the build.
add_executable(help_gen ${CMAKE_CURRENT_LIST_DIR}/help_gen.cpp)

file(GLOB SCRIVLOX_HELP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/help/*.txt)
list(SORT SCRIVLOX_HELP_SOURCES)
set(SCRIVLOX_HELP_FILES
  ${CMAKE_BINARY_DIR}/SCRIVLOX.HP1
  ${CMAKE_BINARY_DIR}/SCRIVLOX.HP2)

add_custom_command(
  OUTPUT ${SCRIVLOX_HELP_FILES}
  COMMAND help_gen ${CMAKE_BINARY_DIR} ${SCRIVLOX_HELP_SOURCES}
  DEPENDS help_gen ${SCRIVLOX_HELP_SOURCES}
  COMMENT "Generating the help files"
  VERBATIM)
add_custom_target(scrivlox_help ALL DEPENDS ${SCRIVLOX_HELP_FILES})

# The unit tests read the generated files; the test target is defined after this directory.
if(SCRIVLOX_TESTS)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
    CALL add_dependencies scrivlox_tests scrivlox_help)
endif()

install(FILES ${SCRIVLOX_HELP_FILES} DESTINATION ${SCRIVLOX_DATA_DESTINATION})
