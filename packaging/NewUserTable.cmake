# Makes the empty user table in a private folder beside the data folder, where no one else
# can swap it, and gives it its name with a hard link, which neither follows a link nor
# replaces anything that appeared at the name meanwhile. Needs table, folder, data, group,
# grouped and VELNOR_SQLITE3.
get_filename_component(parent "${data}" DIRECTORY)
execute_process(COMMAND mktemp -d "${parent}/.velnor-table-XXXXXX" OUTPUT_VARIABLE work
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(NOT failed EQUAL 0)
  return()
endif()
execute_process(COMMAND "${VELNOR_SQLITE3}" "${work}/user.db" INPUT_FILE "${folder}/user.sql"
                RESULT_VARIABLE failed)
if(failed EQUAL 0)
  file(CHMOD "${work}/user.db" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ GROUP_WRITE)
  if(grouped)
    execute_process(COMMAND chgrp "${group}" "${work}/user.db")
  endif()
  execute_process(COMMAND ln -T "${work}/user.db" "${table}" RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed EQUAL 0)
    message(STATUS "${table}: an empty user table, mode 0660")
  else()
    message(WARNING "${table} was not made: ${why}")
  endif()
endif()
file(REMOVE_RECURSE "${work}")
