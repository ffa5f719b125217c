# Run by `cmake --install`: the product folder is shared by the operators' group, who
# need to write there (the program makes VelnorSet.ini beside itself, SQLite its journal
# beside user.db), and by no one else. The set-group-ID bit gives what they make the group.
# Needs VELNOR_INSTALL_DIR and VELNOR_GROUP.
set(folder "$ENV{DESTDIR}${VELNOR_INSTALL_DIR}")
file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE SETGID)

# A staged install (DESTDIR, a package) leaves the group and the user table to the
# package's own scripts: a table made here would ship inside the package.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

set(group "${VELNOR_GROUP}")
set(grouped FALSE)
execute_process(COMMAND getent group "${group}" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
if(missing EQUAL 0)
  execute_process(COMMAND chgrp "${group}" "${folder}" RESULT_VARIABLE failed)
  if(failed EQUAL 0)
    set(grouped TRUE)
    message(STATUS "${folder}: group ${group}, mode 2775")
  endif()
endif()

# The table holds FTP and message passwords in clear: the group's, nobody else's.
# An existing table is the site's and is never touched.
set(table "${folder}/user.db")
if(NOT EXISTS "${table}")
  find_program(VELNOR_SQLITE3 sqlite3)
  if(VELNOR_SQLITE3)
    execute_process(COMMAND "${VELNOR_SQLITE3}" "${table}" INPUT_FILE "${folder}/user.sql"
                    RESULT_VARIABLE failed)
    if(failed EQUAL 0)
      file(CHMOD "${table}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ GROUP_WRITE)
      if(grouped)
        execute_process(COMMAND chgrp "${group}" "${table}")
      endif()
      message(STATUS "${table}: an empty user table, mode 0660")
    endif()
  endif()
  if(NOT EXISTS "${table}")
    message(WARNING "No user table: make it once with "
            "sqlite3 '${table}' < '${folder}/user.sql' && chmod 0660 '${table}'")
  endif()
endif()

if(NOT grouped)
  message(WARNING "${folder} is writable by its owner and its present group only. To let the "
          "operators work there: groupadd --system ${group}; chgrp ${group} '${folder}' '${table}'; "
          "usermod -a -G ${group} OPERATOR")
endif()
