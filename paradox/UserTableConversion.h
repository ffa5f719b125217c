#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The points of a conversion after which a stop must leave the directory whole:
// the original under its own name, or the complete new table under that name and
// the original under the name it is kept as.
enum class ConversionStep {
    TableWritten,       // the new table is in a temporary file beside the original
    TableSynced,        // ... and on disk
    TableVerified,      // ... and read back equal to what was read from the original
    OwnerAndModeKept,   // ... with the original's owner and permissions
    OriginalKept,       // the original has its second name
    OriginalKeptSynced, // ... on disk
    NamesExchanged,     // the new table and the original have swapped names, not yet checked
    NewTableInPlace,    // the new table has the original's name
    NewTableSynced,     // ... on disk
};

struct ConversionResult {
    std::size_t Users = 0;
    std::string KeptAs; // where the original is now, e.g. "user.db.paradox"
};

// Converts the Paradox user table at `path` into the SQLite user table in its
// place and keeps the original as "<path>.paradox" (or ".paradox.1", ...). Family
// files such as user.PX are left alone. On a failure ConversionError says why, and the
// file at `path` is as it was; where someone renamed files in the folder meanwhile so
// that it could not be put back, the message says which name holds the original and
// which the new table, and the original keeps a kept name. `componentName` is the window's name of
// the user table, which the new table's check names when the table would not
// open there. `afterStep`, for tests, is called after each step; an exception
// from it fails the conversion like any other.
ConversionResult convertUserTable(const std::string& path, const std::string& componentName,
                                  const std::function<void(ConversionStep)>& afterStep = {});

// The name the original would be kept as if the table at `path` were converted now.
std::string keptNameFor(const std::string& path);

// Removes the working copies conversions of the table at `path` left when they were
// killed: only files of that name that carry the conversion's mark, so never the original.
void removeLeftoverConversions(const std::string& path);

// "<N> kullanıcı aktarıldı."
std::string convertedUsersText(std::size_t users);
