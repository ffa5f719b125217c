# Run by `cmake --install`: the product folder holds the program and is root's alone, so no
# operator can replace what root and the others run; the operators' group shares the data
# folder, where the program makes VelnorSet.ini and SQLite its journal beside user.db. The
# set-group-ID bit gives what they make there the group.
# Needs VELNOR_INSTALL_DIR, VELNOR_DATA_DIR, VELNOR_GROUP (and VELNOR_PRODUCT_FILES, the names
# installed in the product folder).
set(folder "$ENV{DESTDIR}${VELNOR_INSTALL_DIR}")
file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)

# A staged install (DESTDIR, a package) leaves the data folder, the group and the user table
# to the package's own scripts: a table made here would ship inside the package.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

# The folder no longer the group's, what the earlier layout's group may have put beside the
# program goes, as the package's script does it (SetAside.sh).
if(NOT DEFINED VELNOR_PRODUCT_FILES)
  set(VELNOR_PRODUCT_FILES "VelnorSet user.sql")
endif()
execute_process(COMMAND env "folder=${folder}" "installed=${VELNOR_PRODUCT_FILES}"
                        sh -c ". \"$0\" && chown -h \"$(id -u):$(id -g)\" \"$folder\" && set_aside_strangers"
                        "${CMAKE_CURRENT_LIST_DIR}/SetAside.sh"
                RESULT_VARIABLE failed OUTPUT_VARIABLE moved ERROR_VARIABLE why)
if(moved)
  message(STATUS "${moved}")
endif()
if(NOT failed EQUAL 0)
  message(WARNING "Not everything in ${folder} that the install did not put there could be moved out: ${why}")
endif()

set(data "${VELNOR_DATA_DIR}")
set(group "${VELNOR_GROUP}")
file(MAKE_DIRECTORY "${data}")
file(CHMOD "${data}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE
     SETGID)
set(grouped FALSE)
execute_process(COMMAND getent group "${group}" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
if(missing EQUAL 0)
  execute_process(COMMAND chgrp "${group}" "${data}" RESULT_VARIABLE failed)
  if(failed EQUAL 0)
    set(grouped TRUE)
    message(STATUS "${data}: group ${group}, mode 2770")
  endif()
endif()

# The table holds FTP and message passwords in clear: the group's, nobody else's. An
# existing table is the site's and is never touched. The data folder is the group's, so a
# member may have put a link there under the table's name: never followed, only reported.
set(table "${data}/user.db")
if(IS_SYMLINK "${table}")
  message(WARNING "${table} is a symbolic link, which the install does not follow: no user table made. "
          "Remove the link, then make the table with: sqlite3 '${table}' < '${folder}/user.sql'")
elseif(NOT EXISTS "${table}")
  find_program(VELNOR_SQLITE3 sqlite3)
  if(VELNOR_SQLITE3)
    include("${CMAKE_CURRENT_LIST_DIR}/NewUserTable.cmake")
  endif()
  if(NOT EXISTS "${table}" AND NOT IS_SYMLINK "${table}")
    message(WARNING "No user table: make it once with "
            "sqlite3 '${table}' < '${folder}/user.sql' && chmod 0660 '${table}'")
  endif()
endif()

if(NOT grouped)
  message(WARNING "${data} is writable by its owner and its present group only. To let the "
          "operators work there: groupadd --system ${group}; chgrp ${group} '${data}' '${table}'; "
          "usermod -a -G ${group} OPERATOR")
endif()
