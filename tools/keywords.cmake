# The keyword files: each word list under data/keywords/ becomes a table in the dBase layout,
# written beside the executable (where the program looks for them first) and installed in
# share/scrivlox/, where an installed program finds them.
add_executable(wky_gen ${CMAKE_CURRENT_SOURCE_DIR}/wky_gen.cpp)

set(SCRIVLOX_KEYWORD_FILES)
foreach(dialect FOXPRO DBASEIV FOXBASE DBASEIII)
  set(list ${CMAKE_SOURCE_DIR}/data/keywords/${dialect}.txt)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${dialect}.WKY)
  add_custom_command(
    OUTPUT ${table}
    COMMAND wky_gen ${list} ${table}
    COMMAND ${CMAKE_COMMAND} -E copy ${table} $<TARGET_FILE_DIR:scrivlox>/${dialect}.WKY
    DEPENDS wky_gen ${list}
    COMMENT "Generating keyword file ${dialect}.WKY"
    VERBATIM)
  list(APPEND SCRIVLOX_KEYWORD_FILES ${table})
endforeach()

add_custom_target(keyword_files ALL DEPENDS ${SCRIVLOX_KEYWORD_FILES})
# Whoever builds the program (the tests too) gets the keyword files beside it.
add_dependencies(scrivlox keyword_files)
install(FILES ${SCRIVLOX_KEYWORD_FILES} DESTINATION ${SCRIVLOX_DATA_DESTINATION})
