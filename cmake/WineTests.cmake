# Runs the Windows tests under Wine. All tests share one Wine prefix inside the build tree,
# made once per test run by the "wine_prefix" fixture and its server stopped at the end.
find_program(VELNOR_WINE_LOADER NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(VELNOR_WINE_LOADER NAMES wine64 wine)
find_program(VELNOR_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(VELNOR_WINESERVER NAMES wineserver64 wineserver)
if(NOT VELNOR_WINE_LOADER OR NOT VELNOR_WINESERVER)
  message(FATAL_ERROR "Wine is needed to run the Windows tests (Debian: apt-get install wine64)")
endif()

set(VELNOR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE @ONLY)
# add_test(NAME x COMMAND <target>) puts this in front of the program.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)

add_test(NAME wine_prefix COMMAND ${CMAKE_BINARY_DIR}/wine-run.sh --boot)
set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine)
add_test(NAME wine_server_stop COMMAND ${CMAKE_BINARY_DIR}/wine-run.sh --stop)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)

# Declares a test that runs a Windows program under Wine, inside the shared prefix.
function(velnor_add_wine_test name)
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
endfunction()
