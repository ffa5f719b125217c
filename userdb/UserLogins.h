#pragma once

#include <optional>
#include <string>
#include <vector>

// The user table's logins, for trying the gateways: each read with a connection of its
// own on the table file (looked up as the dataset looks it up), apart from the dataset the
// window shows. The engine's message as a DatabaseError when the file cannot be read;
// `componentName` is the window's name of the table, which such messages name.

struct UserLogin {
    std::string User;     // EDIKODU
    std::string Password; // EDISIFRESI
};

// Every EDIKODU, in the table's order.
std::vector<std::string> userCodes(const std::string& tableFile, const std::string& componentName);

// At most `limit` EDIKODU values that start with `prefix` (byte for byte), in the table's
// order: a list to pick from without reading every code of a large table.
std::vector<std::string> userCodesStartingWith(const std::string& tableFile, const std::string& componentName,
                                               const std::string& prefix, std::size_t limit);

// Nothing when no row has this EDIKODU.
std::optional<UserLogin> findUserLogin(const std::string& tableFile, const std::string& componentName,
                                       const std::string& code);
