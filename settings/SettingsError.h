#pragma once

#include <stdexcept>
#include <string>

// Raised by the settings store; the message is the text the operator sees.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What every refused save ends with: the file is as it was.
inline const std::string NothingSaved = "hiçbir şey kaydedilmedi";

// reason says why, in the operator's words: the system's error text or our own.
inline SettingsError unableToWrite(const std::string& path, const std::string& reason)
{
    return SettingsError("Unable to write to " + path + ": " + reason);
}

// A save refused because another program held the writers' lock longer than the wait
// allowed: trying again later may succeed.
class SettingsLocked : public SettingsError {
public:
    using SettingsError::SettingsError;
};

inline SettingsLocked lockedByAnotherProgram(const std::string& path)
{
    return SettingsLocked(unableToWrite(path, "başka bir program dosyayı kilitli tutuyor; " + NothingSaved).what());
}
