#pragma once

#include <stdexcept>
#include <string>

// Raised by the Paradox reader and the conversion; the message is the text the operator sees.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& text) : std::runtime_error(text) {}
};
