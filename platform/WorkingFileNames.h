#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the files our writers make beside a file are named, and how a sweep of leftovers knows
// them: one rule for the settings save and the table conversion, on both systems. Names are
// UTF-8, without a folder.
enum class WorkingFile {
    Saving,     // a save's new content, hidden: ".VelnorSet.ini.saving-Ab3xY9"
    Converting, // a conversion's new table: "user.db.converting-Ab3xY9"
};

// The random letters that end each name: enough that two writers never pick the same one.
inline constexpr std::size_t WorkingNameRandomLength = 6;

// What every name of `kind` for the file named fileName starts with.
std::string workingNamePrefix(WorkingFile kind, std::string_view fileName);
// A fresh name: the prefix and WorkingNameRandomLength random ASCII letters or digits.
std::string newWorkingName(WorkingFile kind, std::string_view fileName);
// True for exactly the names newWorkingName may make for `kind` of fileName; a name a letter
// longer or shorter, or with another character, belongs to someone else and is left alone.
bool isWorkingName(std::string_view name, WorkingFile kind, std::string_view fileName);
