# SQLite compiled into the program from the amalgamation that scripts/setup-windows.sh makes out
# of Debian's sqlite3 source (sqlite3.c and sqlite3.h in VELNOR_SQLITE_AMALGAMATION_DIR). Where
# there is no system SQLite for the target (MinGW), this is the SQLite; on Linux scripts/setup.sh
# asks for it instead of the shared library, whose relocations and scattered code pages cost a
# start more memory. It stands in as SQLite::SQLite3, so the layers link it alike.
enable_language(C)
add_library(velnor_sqlite STATIC ${VELNOR_SQLITE_AMALGAMATION_DIR}/sqlite3.c)
target_include_directories(velnor_sqlite SYSTEM PUBLIC ${VELNOR_SQLITE_AMALGAMATION_DIR})
# What the program never does, left out: loading extensions, shared cache, the deprecated calls,
# memory statistics. Nothing here changes what SQL means. As in Debian's own library, deleted
# rows are overwritten in the file (a removed user's password does not stay in a free page) and
# there is no lookaside memory set aside for each connection.
target_compile_definitions(velnor_sqlite PRIVATE
  SQLITE_OMIT_LOAD_EXTENSION SQLITE_OMIT_SHARED_CACHE SQLITE_OMIT_DEPRECATED SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_THREADSAFE=1 SQLITE_SECURE_DELETE SQLITE_OMIT_LOOKASIDE)
if(NOT WIN32)
  find_package(Threads REQUIRED)
  target_link_libraries(velnor_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
endif()
if(NOT MSVC)
  # The amalgamation is not ours to keep warning-free. Compiled for size: a start runs code
  # spread over most of it, and each page of it that runs is a page of the program's memory.
  set_source_files_properties(${VELNOR_SQLITE_AMALGAMATION_DIR}/sqlite3.c PROPERTIES COMPILE_OPTIONS "-w;-Os")
endif()
add_library(SQLite::SQLite3 ALIAS velnor_sqlite)
