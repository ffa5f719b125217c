#pragma once

#include <stdexcept>
#include <string>

// Raised by the user table layer; the message is the text the operator sees.
// When the engine refused, its result code travels with the text, so callers can
// tell a file held by another program from other failures without reading words.
class DatabaseError : public std::runtime_error {
public:
    // resultCode: SQLite's result code; 0 for the layer's own errors.
    explicit DatabaseError(const std::string& text, int resultCode = 0)
        : std::runtime_error(text), Code(resultCode)
    {
    }

    int resultCode() const { return Code; }
    // Another connection holds the file (SQLITE_BUSY or SQLITE_LOCKED), also after waiting.
    bool busy() const;

private:
    int Code;
};
