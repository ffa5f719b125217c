#pragma once

#include <string>

// One value of a Paradox record, as it will be stored in SQLite.
struct ParadoxValue {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind Type = Kind::Null;
    long long Integer = 0;
    double Real = 0;
    std::string Bytes; // UTF-8 text or raw bytes

    bool operator==(const ParadoxValue&) const = default;
};
