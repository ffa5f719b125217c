/*
 * Converts between UTF-8 and UTF-16 and turns system error numbers into UTF-8 messages. Both
 * conversions call the system twice, first to measure and then to fill a string of that size.
 */
#include "platform/Win32Text.h"

#include <cwctype>

std::optional<std::wstring> widen(std::string_view utf8)
{
    if (utf8.empty() || utf8.find('\0') != std::string_view::npos)
        return std::nullopt;
    int size = static_cast<int>(utf8.size());
    // The flag makes malformed UTF-8 fail with 0 instead of turning into replacement characters.
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string narrow(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    int size = static_cast<int>(wide.size());
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    // A failed measurement leaves an empty string, so the caller gets no error.
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

std::string errorText(DWORD error, std::string_view unknownWord)
{
    LPWSTR text = nullptr;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // When the system has no message, n is 0 and the text stays empty, which leads to the numbered
    // fallback.
    std::wstring message(text ? text : L"", n);
    ::LocalFree(text);
    // System messages end in a line break after the period, so both are stripped together: "Access
    // is denied.\r\n" becomes "Access is denied".
    while (!message.empty() && (std::iswspace(message.back()) || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? std::string(unknownWord) + " " + std::to_string(error) : narrow(message);
}
