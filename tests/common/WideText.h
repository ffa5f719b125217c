#pragma once

// Windows test helpers: our texts are UTF-8, the system's UTF-16.
#ifdef _WIN32
#include <windows.h>

#include <string>
#include <string_view>

inline std::wstring wideText(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
    return wide;
}
#endif
