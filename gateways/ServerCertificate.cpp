/*
 * Turns the FTP library's "name:value" fields into a ServerCertificate and formats times for
 * display. certificateFrom first decodes the PEM body, because the fingerprint is a hash of those
 * bytes and without them there is no result. Subject, issuer and dates are optional: a missing
 * text stays empty and a missing or unreadable date stays unset. Times are treated as UTC
 * throughout.
 */
#include "gateways/ServerCertificate.h"

#include "gateways/Sha256.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The colon must follow the name directly, so a longer name that merely begins with it does not
// match. The size test keeps the index of the colon in range, and the first matching field wins.
std::optional<std::string> field(const std::vector<std::string>& fields, std::string_view name)
{
    for (const std::string& f : fields)
        if (f.size() > name.size() && f.compare(0, name.size(), name) == 0 && f[name.size()] == ':')
            return f.substr(name.size() + 1);
    return std::nullopt;
}

// Checks the calendar date too, so 30 February is refused. Second 60 is let through for a leap
// second and becomes second 0 of the next minute.
std::optional<std::chrono::sys_seconds> civil(int year, unsigned month, unsigned day, int h, int m, int s)
{
    std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok() || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60)
        return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(h) + std::chrono::minutes(m) + std::chrono::seconds(s);
}

// "Dec 28 01:41:45 2026 GMT" (OpenSSL) or "2026-12-28 01:41:45 GMT" (the library's own reader).
std::optional<std::chrono::sys_seconds> parsedTime(const std::string& text)
{
    int year = 0, day = 0, h = 0, m = 0, s = 0;
    unsigned month = 0;
    // The numeric form can go first because a month name fails at the first number, leaving the
    // text to the second form.
    if (std::sscanf(text.c_str(), "%d-%u-%d %d:%d:%d", &year, &month, &day, &h, &m, &s) == 6)
        return civil(year, month, static_cast<unsigned>(day), h, m, s);
    char name[4] = {};
    if (std::sscanf(text.c_str(), "%3s %d %d:%d:%d %d", name, &day, &h, &m, &s, &year) != 6)
        return std::nullopt;
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* found = std::strstr(months, name);
    // A hit counts only at a multiple of three, since strstr also finds "anF" across two months.
    // "Dec" is found at 33, and 33 / 3 + 1 gives month 12.
    if (!found || std::strlen(name) != 3 || (found - months) % 3 != 0)
        return std::nullopt;
    return civil(year, static_cast<unsigned>((found - months) / 3 + 1), static_cast<unsigned>(day), h, m, s);
}

// The bytes of the PEM text's base64 body; nothing when there is none.
std::optional<std::string> pemBytes(const std::string& pem)
{
    std::size_t begin = pem.find("-----BEGIN CERTIFICATE-----");
    std::size_t end = pem.find("-----END CERTIFICATE-----");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return std::nullopt;
    static const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    // 27 is the length of the BEGIN line, so decoding starts right behind it.
    for (std::size_t i = begin + 27; i < end; ++i) {
        std::size_t value = alphabet.find(pem[i]);
        if (value == std::string_view::npos)
            continue; // line breaks and the padding
        // Each character adds six bits and a byte is taken once eight are waiting. For "TWFu" the
        // bits left over are 6, 4, 2 and 0, which yields the three bytes "Man". Older bits stay
        // above the waiting ones; the cast to char drops them, and the unsigned shift lets them
        // fall off the top.
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        if ((count += 6) >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count);
        }
    }
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

// Two upper-case hex digits a byte with colons between, the usual way fingerprints are written, so
// it can be compared by eye.
std::string fingerprint(const std::string& der)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : sha256(der)) {
        if (!text.empty())
            text += ':';
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

// Removes leading spaces only, such as one after the field's colon; spaces at the end stay.
std::string trimmed(std::string text)
{
    std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

} // namespace

std::optional<ServerCertificate> certificateFrom(const std::vector<std::string>& fields)
{
    std::optional<std::string> pem = field(fields, "Cert");
    std::optional<std::string> der = pem ? pemBytes(*pem) : std::nullopt;
    if (!der)
        return std::nullopt;
    ServerCertificate c;
    c.Subject = trimmed(field(fields, "Subject").value_or(""));
    c.Issuer = trimmed(field(fields, "Issuer").value_or(""));
    if (auto start = field(fields, "Start date"))
        c.Start = parsedTime(trimmed(*start));
    if (auto end = field(fields, "Expire date"))
        c.End = parsedTime(trimmed(*end));
    c.Fingerprint = fingerprint(*der);
    return c;
}

std::string shownTime(std::chrono::sys_seconds time)
{
    // Flooring to the day leaves a time of day that is not negative, even before 1970. Seconds are
    // dropped from the text.
    auto day = std::chrono::floor<std::chrono::days>(time);
    std::chrono::year_month_day date(day);
    std::chrono::hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
    return text;
}
