#pragma once

#include "tests/common/TempDir.h"

#include <filesystem>
#include <map>
#include <string>

// "U0000042": the code of the n-th user.
std::string userCode(int n);

// User tables of a given size with the codes of the even numbers (U0000000, U0000002, ...),
// so an odd code falls between two. One folder per size, made at its first use in a
// temporary folder that goes away with the object.
class UserTables {
public:
    // The folder whose "user.db" holds `rows` users.
    const std::filesystem::path& folder(int rows);

private:
    TempDir Root;
    std::map<int, std::filesystem::path> Made;
};
