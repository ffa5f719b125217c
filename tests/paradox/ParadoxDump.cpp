/*
 * Writes fields and rows as lines of text that can be compared as one string. Names and byte
 * values go out in hex, so a blank or line end inside them cannot be mistaken for the dump's own
 * separators.
 */
#include "tests/paradox/ParadoxDump.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, or a byte such as 0xF0 could be negative and index outside the digits; here it
    // gives "f0".
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string shown(const ParadoxValue& v)
{
    switch (v.Type) {
    case ParadoxValue::Kind::Null:
        return "null";
    case ParadoxValue::Kind::Integer:
        return "integer " + std::to_string(v.Integer);
    case ParadoxValue::Kind::Real: {
        // The bits, since two readers must agree on every one of them.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v.Real, sizeof bits);
        char text[20];
        // A fixed sixteen digits: 1.0 gives 3ff0000000000000, and -0.0 differs from 0.0 in its
        // first digit.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
        return std::string("real ") + text;
    }
    case ParadoxValue::Kind::Text:
        return "text " + hex(v.Bytes);
    case ParadoxValue::Kind::Blob:
        return "blob " + hex(v.Bytes);
    }
    return "?";
}

} // namespace

std::string dumpParadox(const std::vector<ParadoxField>& fields, const std::vector<std::vector<ParadoxValue>>& rows)
{
    std::string out;
    for (const ParadoxField& f : fields)
        out += "field " + hex(f.Name) + " " + std::to_string(f.Type) + " " + std::to_string(f.Length) + " " +
               std::to_string(f.Decimals) + " " + std::to_string(f.Offset) + " " + f.SqlType + "\n";
    for (const auto& row : rows) {
        out += "row";
        for (const ParadoxValue& v : row)
            out += " " + shown(v);
        out += "\n";
    }
    return out;
}
