/*
 * Leaves judging the stored result code to the SQLite layer.
 */
#include "userdb/DatabaseError.h"

#include "userdb/Sqlite.h"

bool DatabaseError::busy() const { return sqlite::busy(Code); }
