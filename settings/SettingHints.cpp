#include "settings/SettingHints.h"

#include "text/CodePage1254.h"
#include "text/UnicodeText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace {

using Settings = TVelnorSettings;
using TextField = std::string Settings::*;
using CounterField = int32_t Settings::*;
using Text = std::u32string_view;

// What a rule says of a value: nothing, a hint, or a note (SettingHint::Note).
struct Finding {
    Finding() = default;
    Finding(const char* text) : Text(text) {}
    Finding(std::string text) : Text(std::move(text)) {}
    static Finding note(const char* text)
    {
        Finding finding(text);
        finding.Note = true;
        return finding;
    }
    std::string Text;
    bool Note = false;
};

// What a rule may look at besides its own value: the entries it depends on.
struct Values {
    const SettingTextOf& TextOf;
    std::u32string text(TextField field) const { return TextOf(field); }
};

std::string utf8(Text text)
{
    std::string out;
    for (char32_t c : text)
        UnicodeText::appendUtf8(out, c);
    return out;
}

// How a hint names one character: quoted when it can be seen, by its code otherwise.
std::string shown(char32_t c)
{
    if (c == U' ')
        return "boşluk";
    if (c == U'\'')
        return "kesme işareti (')";
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return UnicodeText::codePointName(c);
    return "'" + utf8(Text(&c, 1)) + "'";
}

std::string quoted(Text text) { return "'" + utf8(text) + "'"; }

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isUpper(char32_t c) { return c >= U'A' && c <= U'Z'; }
bool isLower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }
bool allDigits(Text text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }
bool hasBlank(Text text) { return std::any_of(text.begin(), text.end(), isBlank); }

std::vector<Text> split(Text text, char32_t at)
{
    std::vector<Text> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == Text::npos ? Text::npos : end - start));
        if (end == Text::npos)
            return parts;
        start = end + 1;
    }
}

// Digits only, at most nine of them (the callers check the length first).
unsigned long number(Text digits, unsigned base = 10)
{
    unsigned long value = 0;
    for (char32_t c : digits)
        value = value * base + (c - U'0');
    return value;
}

// ---- Gateway addresses -------------------------------------------------------------------

// A part written with a leading zero: inet_aton (4.4BSD, and inet_addr on Windows) reads it
// as octal, so 010 is 8 there and 10 to a reader that takes it as written; inet_pton refuses it.
std::string leadingZeroHint(Text part)
{
    bool octal =
        part.size() <= 9 && std::all_of(part.begin(), part.end(), [](char32_t c) { return c <= U'7'; });
    if (octal && number(part, 8) != number(part.substr(0, 9)))
        return quoted(part) + " başındaki sıfır yüzünden bazı programlarca " +
               std::to_string(number(part, 8)) + " diye okunur; sıfırsız yazın";
    return quoted(part) + " başındaki sıfır yüzünden bazı programlarca okunamaz; sıfırsız yazın";
}

// Dotted-decimal IPv4: four decimal numbers 0-255 (RFC 1123 §2.1's #.#.#.#). inet_aton also
// takes fewer parts as a shorthand (10.1 is 10.0.0.1) and leading zeros as octal; only the
// plain form means the same address to every program that reads it.
std::string ipv4Hint(Text text)
{
    std::vector<Text> parts = split(text, U'.');
    if (parts.size() != 4 || std::any_of(parts.begin(), parts.end(), [](Text p) { return p.empty(); }))
        return "IPv4 adresi noktayla ayrılmış dört sayıdır (örnek: 192.168.10.11)";
    for (Text part : parts) {
        if (part.size() > 1 && part.front() == U'0')
            return leadingZeroHint(part);
        if (part.size() > 3 || number(part) > 255)
            return "IPv4 adresinde " + utf8(part) + " olamaz: her sayı 0 ile 255 arasında olmalı";
    }
    return {};
}

// Host names: RFC 1035 §2.3.1's labels of letters, digits and hyphens, neither beginning nor
// ending with a hyphen, as RFC 1123 §2.1 relaxed them to begin with a digit; a label at most
// 63 characters, the name at most 253 (255 octets on the wire, RFC 1035 §2.3.4), one final
// dot allowed. Names of other letters reach DNS only in their ASCII form (RFC 5891). RFC
// 1123 §2.1 also notes that the highest-level label is alphabetic: that is what tells a name
// from a mistyped dotted-decimal address such as 192.168.10.1l.
std::string hostNameHint(Text text)
{
    Text name = text.ends_with(U'.') ? text.substr(0, text.size() - 1) : text;
    for (char32_t c : name)
        if (!isUpper(c) && !isLower(c) && !isDigit(c) && c != U'-' && c != U'.')
            return shown(c) + " adda kullanılamaz: yalnız a–z, 0–9, '-' ve '.' olur";
    if (name.size() > 253)
        return "ad 253 karakterden uzun";
    std::vector<Text> labels = split(name, U'.');
    for (Text label : labels) {
        if (label.empty())
            return "adda boş bölüm var: nokta ile başlıyor ya da iki nokta yan yana";
        if (label.size() > 63)
            return "adın bir bölümü 63 karakterden uzun";
        if (label.front() == U'-' || label.back() == U'-')
            return quoted(label) + " '-' ile başlayamaz ya da bitemez";
    }
    Text last = labels.back();
    if (labels.size() == 1 || !isDigit(last.front()))
        return {};
    if (std::all_of(labels.begin(), labels.end() - 1, allDigits))
        return "IPv4 adresine benziyor ama " + quoted(last) + " bir sayı değil";
    return "adın son bölümü (" + quoted(last) + ") harfle başlamalı";
}

// A gateway's FTP server: an IPv4 address or a host name; empty means the gateway is not used.
Finding gatewayHint(const Values&, Text text)
{
    if (text.empty())
        return {};
    if (hasBlank(text))
        return "adreste boşluk var; boşluk olmamalı";
    if (std::equal(text.begin(), text.end(), std::begin(PlaceholderAddress),
                   std::end(PlaceholderAddress) - 1))
        return Finding::note("yer tutucu adres; bu gateway denenmez");
    std::size_t colon = text.find(U':');
    if (colon != Text::npos && colon == text.rfind(U':') && allDigits(text.substr(colon + 1)))
        return "adresin sonunda port var; portu \"Port\" kutusuna yazın";
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return isDigit(c) || c == U'.'; }))
        return ipv4Hint(text);
    return hostNameHint(text);
}

// ---- Port ----------------------------------------------------------------------------------

// A TCP port is 16 bits (RFC 793 §3.1) and port 0 is reserved, never a server's (RFC 6335 §6);
// written as digits alone, the one form every reader of the file converts alike.
Finding portHint(const Values&, Text text)
{
    if (text.empty())
        return "port boş; 1 ile 65535 arasında bir sayı olmalı (FTP için genelde 21)";
    for (char32_t c : text) {
        if (isBlank(c))
            return "portta boşluk var; yalnız rakam olmalı";
        if (c == U'+' || c == U'-')
            return "portta işaret olmaz; 1 ile 65535 arasında bir sayı yazın";
        if (!isDigit(c))
            return shown(c) + " rakam değil; port yalnız rakamlardan oluşur";
    }
    Text digits = text.substr(std::min(text.find_first_not_of(U'0'), text.size()));
    if (digits.empty() || digits.size() > 5 || number(digits) > 65535)
        return "port 1 ile 65535 arasında olmalı";
    return {};
}

// ---- Remote directories ----------------------------------------------------------------------

// Both directories name the same one when they differ only by the final "/".
bool sameDirectory(Text a, Text b)
{
    auto bare = [](Text t) { return t.size() > 1 && t.ends_with(U'/') ? t.substr(0, t.size() - 1) : t; };
    return bare(a) == bare(b);
}

// A directory goes into FTP commands: RFC 959 §5.3.2's pathname is characters other than CR and
// LF, and a NUL ends the text before the server sees the rest. The start values end in "/".
// Empty is the login's own directory, as the gateway check takes it.
std::string directoryHint(Text text, Text other, const char* otherName)
{
    if (text.find_first_of(std::u32string_view(U"\r\n\0", 3)) != Text::npos)
        return "satır sonu ya da NUL karakteri var; FTP komutunda kullanılamaz";
    if (sameDirectory(text, other))
        return std::string(otherName) + " ile aynı: gelen ve giden mesajlar karışır";
    if (text.empty())
        return {};
    if (isBlank(text.front()) || isBlank(text.back()))
        return "başında ya da sonunda boşluk var; sunucu boşluğu adın parçası sayar";
    if (text.ends_with(U'\\'))
        return "sonunda '\\' var; FTP dizinleri '/' ile ayrılır (örnek: inbox/)";
    if (!text.ends_with(U'/'))
        return "sonunda '/' yok; dizin adı '/' ile bitmeli (örnek: inbox/)";
    return {};
}

Finding incomingHint(const Values& values, Text text)
{
    return directoryHint(text, values.text(&Settings::GonderilecekDizin), "Gönderilecek Dizin");
}

Finding outgoingHint(const Values& values, Text text)
{
    return directoryHint(text, values.text(&Settings::AlinacakDizin), "Alınacak Dizin");
}

// ---- UN/EDIFACT header values (ISO 9735) ----------------------------------------------------

// The syntax level's letter of a syntax identifier (UNB S001 0001, a4): "UNO" and A to K, X
// or Y (code list 0001: A and B the 7-bit sets, C to K the ISO 8859 parts, X ISO 2022, Y ISO
// 10646).
std::optional<char32_t> levelLetter(Text identifier)
{
    if (identifier.size() != 4 || !identifier.starts_with(U"UNO"))
        return std::nullopt;
    char32_t level = identifier[3];
    if ((level >= U'A' && level <= U'K') || level == U'X' || level == U'Y')
        return level;
    return std::nullopt;
}

// ISO 9735's level A: upper-case letters, digits, space and . , - ( ) / = (besides the
// separators); level B adds lower-case letters. The 8-bit and wider levels are not spelled
// out here: of their values only control characters are refused.
bool inLevel(char32_t c, char32_t level)
{
    if (level != U'A' && level != U'B')
        return c >= 0x20 && !(c >= 0x7F && c < 0xA0);
    if (isUpper(c) || isDigit(c) || Text(U" .,-()/=").find(c) != Text::npos)
        return true;
    return level == U'B' && isLower(c);
}

// ' + : ? are the default segment terminator, data element and component separators and
// release character (ISO 9735 §7, the UNA service string advice): a header value holding one
// unreleased breaks the segment it stands in.
std::string headerCharacterHint(Text text, char32_t level)
{
    for (char32_t c : text)
        if (Text(U"'+:?").find(c) != Text::npos)
            return shown(c) + " EDIFACT mesajında ayırıcıdır; değerde kullanılmamalı";
    std::string set = "UNO" + utf8(Text(&level, 1));
    for (char32_t c : text) {
        if (inLevel(c, level))
            continue;
        if (level == U'A' && isLower(c))
            return shown(c) + " " + set + " karakterlerinde yok: küçük harfler UNOB ile gelir";
        return shown(c) + " " + set + " karakterlerinde yok";
    }
    return {};
}

// The message identifier's version, release and agency (UNH S009 0052, 0054, 0051): mandatory,
// an..3, an..3 and an..2, in the characters of the syntax identifier's level (UNOA's when the
// identifier names none: every level holds them).
std::string headerValueHint(const Values& values, Text text, std::size_t longest)
{
    if (text.empty())
        return "boş; mesaj başlığında zorunlu";
    char32_t level = levelLetter(values.text(&Settings::SyntaxIdentifier)).value_or(U'A');
    if (std::string hint = headerCharacterHint(text, level); !hint.empty())
        return hint;
    if (text.size() > longest)
        return "en çok " + std::to_string(longest) + " karakter olabilir";
    return {};
}

Finding messageVersionHint(const Values& values, Text text) { return headerValueHint(values, text, 3); }
Finding messageReleaseHint(const Values& values, Text text) { return headerValueHint(values, text, 3); }
Finding controllingAgencyHint(const Values& values, Text text) { return headerValueHint(values, text, 2); }

Finding syntaxIdentifierHint(const Values&, Text text)
{
    if (text.empty())
        return "boş; \"UNO\" ve seviye harfi olmalı (örnek: UNOB)";
    std::u32string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char32_t c) { return isLower(c) ? c - 32 : c; });
    if (upper != text && levelLetter(upper))
        return "büyük harfle yazılmalı: " + utf8(upper);
    if (text.size() != 4 || !text.starts_with(U"UNO"))
        return "\"UNO\" ve seviye harfinden oluşan 4 harf olmalı (örnek: UNOB)";
    if (!levelLetter(text))
        return shown(text[3]) + " bir sözdizimi seviyesi değil: A–K, X ya da Y olmalı";
    return {};
}

// UNB S001 0002, n1: the versions of ISO 9735, 1 to 4.
Finding syntaxVersionHint(const Values&, Text text)
{
    if (text.size() == 1 && text[0] >= U'1' && text[0] <= U'4')
        return {};
    return "1 ile 4 arasında tek rakam olmalı";
}

// ---- Counters --------------------------------------------------------------------------------

// The counters are 32-bit signed numbers to the transfer program too: past 2147483647 the next
// one is negative. Warned a thousand ahead, so a site has the days to reset it.
constexpr int32_t NearLimit = 1000;

std::string counterHint(int32_t value)
{
    if (value < 0)
        return "sayaç eksi (" + std::to_string(value) + "): 32 bit sınırını aşıp başa dönmüş olabilir";
    if (INT32_MAX - value <= NearLimit)
        return "sayaç 32 bit sınırına (2147483647) çok yakın: " + std::to_string(INT32_MAX - value) +
               " kaldı, aşınca eksiye döner";
    return {};
}

// ---- The table -------------------------------------------------------------------------------

// One row per entry in the file's order: a text entry with its rule, or a counter.
struct Rule {
    TextField Text = nullptr;
    Finding (*TextHint)(const Values&, std::u32string_view) = nullptr;
    CounterField Counter = nullptr;
    int32_t TCounters::*Shown = nullptr;
};

const auto Rules = std::to_array<Rule>({
    {&Settings::FTPSunucuIp, gatewayHint},
    {&Settings::FTPSunucuIp_GW2, gatewayHint},
    {&Settings::FTPSunucuIp_GW3, gatewayHint},
    {&Settings::FTPSunucuIp_GW4, gatewayHint},
    {&Settings::FTPSunucuIp_GW5, gatewayHint},
    {&Settings::FTPSunucuPort, portHint},
    {&Settings::AlinacakDizin, incomingHint},
    {&Settings::GonderilecekDizin, outgoingHint},
    {nullptr, nullptr, &Settings::MessageCounter, &TCounters::MessageCounter},
    {&Settings::SyntaxIdentifier, syntaxIdentifierHint},
    {&Settings::SyntaxVersionNumber, syntaxVersionHint},
    {&Settings::MessageVersionNumber, messageVersionHint},
    {&Settings::MessageReleaseNumber, messageReleaseHint},
    {&Settings::ControllingAgency, controllingAgencyHint},
    {nullptr, nullptr, &Settings::OutgoingFileCounter, &TCounters::OutgoingFileCounter},
    {nullptr, nullptr, &Settings::IncomingFileCounter, &TCounters::IncomingFileCounter},
});

} // namespace

std::vector<SettingHint> settingHints(const SettingTextOf& textOf, const TCounters& counters)
{
    Values values{textOf};
    std::vector<SettingHint> hints;
    for (const Rule& rule : Rules) {
        Finding finding = rule.Text ? rule.TextHint(values, values.text(rule.Text))
                                    : Finding(counterHint(counters.*rule.Shown));
        if (!finding.Text.empty())
            hints.push_back({rule.Text, rule.Counter, std::move(finding.Text), finding.Note});
    }
    return hints;
}

std::vector<SettingHint> settingHints(const TVelnorSettings& settings)
{
    return settingHints(
        [&](TextField field) { return CodePage1254::decode(settings.*field); },
        {settings.MessageCounter, settings.OutgoingFileCounter, settings.IncomingFileCounter});
}
