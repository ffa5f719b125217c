#pragma once

#include <stdexcept>
#include <string>

// Raised by the settings store; the message is the text the operator sees.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline SettingsError UnableToWrite(const std::string& path)
{
    return SettingsError("Unable to write to " + path);
}
