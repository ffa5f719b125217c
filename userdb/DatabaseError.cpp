#include "userdb/DatabaseError.h"

#include <sqlite3.h>

bool DatabaseError::busy() const
{
    int primary = Code & 0xff; // an extended code carries its primary code in the low byte
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
