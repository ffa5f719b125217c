#pragma once

// Text across the Win32 API, for platform/'s Windows files only: our strings are UTF-8,
// the system's UTF-16, so a folder named in Turkish works whatever the machine's ANSI code page.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Nothing for an empty text, an embedded NUL or bytes that are not UTF-8: such a name
// would lead the system to another file, or to none.
std::optional<std::wstring> widen(std::string_view utf8);

std::string narrow(std::wstring_view wide);

// The system's own text for an error, in the machine's language, without its final period;
// "<unknownWord> <number>" where the system has none.
std::string errorText(DWORD error, std::string_view unknownWord = "Error");
