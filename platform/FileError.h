#pragma once

#include <stdexcept>
#include <string>

// Raised by the platform layer; the message is the text the operator sees. The layer
// above says which of its files or actions the text is about.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& text) : std::runtime_error(text) {}
};
