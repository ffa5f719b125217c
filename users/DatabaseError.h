#pragma once

#include <stdexcept>

// Raised by the user table layer; the message is the text the operator sees.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
