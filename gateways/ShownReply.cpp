#include "gateways/ShownReply.h"

#include "text/CodePage1254.h"
#include "text/UnicodeText.h"

#include <algorithm>

namespace {

// A piece of the password shorter than this at a line's end or start is left: a
// letter or two there says little, and masking them would mask ordinary words.
constexpr std::size_t ShortestPiece = 3;

constexpr char32_t CombiningDotAbove = 0x0307; // what "İ".lower() leaves after the "i"

// One letter case for every letter a Windows-1254 password can hold; the four Turkish
// and English i's are one letter here, so a server's case change in either language
// still matches.
char32_t folded(char32_t c)
{
    if (c == U'I' || c == 0x0130 || c == 0x0131)
        return U'i';
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        return c + 0x20;
    if ((c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177))
        return c | 1;
    if (((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) && (c & 1))
        return c + 1;
    if (c == 0x0178)
        return 0x00FF;
    if (c == 0x017F)
        return U's';
    return c;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A text's characters with where each began in the bytes it came from.
struct Decoded {
    std::u32string Text;
    std::vector<std::size_t> Start; // one more than Text: the end of the bytes
};

Decoded perByte(std::string_view bytes)
{
    Decoded d;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        d.Text += CodePage1254::decode(static_cast<unsigned char>(bytes[i]));
        d.Start.push_back(i);
    }
    d.Start.push_back(bytes.size());
    return d;
}

// UTF-8 where the bytes are UTF-8, Windows-1254 elsewhere: the way a reply is shown.
Decoded mixed(std::string_view bytes)
{
    Decoded d;
    std::size_t at = 0;
    while (at < bytes.size()) {
        d.Start.push_back(at);
        if (auto c = UnicodeText::decodeUtf8(bytes.substr(at))) {
            d.Text += c->Character;
            at += c->Length;
        }
        else {
            d.Text += CodePage1254::decode(static_cast<unsigned char>(bytes[at]));
            ++at;
        }
    }
    d.Start.push_back(bytes.size());
    return d;
}

// The text in one letter case, the dots a lower-casing adds left out; From[i] is where
// folded character i stands in the text.
struct Folded {
    std::u32string Text;
    std::vector<std::size_t> From;
};

Folded fold(std::u32string_view text)
{
    Folded f;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != CombiningDotAbove) {
            f.Text += folded(text[i]);
            f.From.push_back(i);
        }
    return f;
}

std::u32string foldedPassword(std::u32string text, bool controlsShown)
{
    if (controlsShown)
        std::replace_if(text.begin(), text.end(), isControl, U'?');
    return fold(text).Text;
}

// The forms a password may come back in: as we sent it and as the other code page reads
// its bytes, each also with its control characters as they are shown.
std::vector<std::u32string> passwordForms(std::string_view password)
{
    std::vector<std::u32string> forms;
    for (const Decoded& d : {mixed(password), perByte(password)})
        for (bool shown : {false, true}) {
            std::u32string form = foldedPassword(d.Text, shown);
            if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end())
                forms.push_back(form);
        }
    return forms;
}

// Marks the characters of `text` that hold the password or a piece of it cut by the
// line's end or start (after a reply code).
void markPassword(std::u32string_view text, const std::vector<std::u32string>& forms, std::vector<bool>& marked)
{
    Folded f = fold(text);
    const std::u32string& t = f.Text;
    auto mark = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = f.From[from]; i <= f.From[from + count - 1]; ++i)
            marked[i] = true;
    };
    std::size_t bodyStart = t.size() >= 4 && std::all_of(t.begin(), t.begin() + 3, [](char32_t c) {
        return c >= U'0' && c <= U'9';
    }) && (t[3] == U' ' || t[3] == U'-') ? 4 : 0;
    for (const std::u32string& p : forms) {
        for (std::size_t at = t.find(p); at != std::u32string::npos; at = t.find(p, at + 1))
            mark(at, p.size());
        for (std::size_t k = std::min(p.size() - 1, t.size()); k >= ShortestPiece && k < p.size(); --k)
            if (t.compare(t.size() - k, k, p, 0, k) == 0) {
                mark(t.size() - k, k);
                break;
            }
        for (std::size_t k = std::min(p.size() - 1, t.size() - bodyStart); k >= ShortestPiece && k < p.size(); --k)
            if (t.compare(bodyStart, k, p, p.size() - k, k) == 0) {
                mark(bodyStart, k);
                break;
            }
    }
}

// The characters with each run of marked ones as "****".
std::u32string withMasks(const std::u32string& text, const std::vector<bool>& marked)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!marked[i])
            out += text[i];
        else if (i == 0 || !marked[i - 1])
            out += U"****";
    }
    return out;
}

// One line: masked on its bytes in both readings, then shown, then masked again as shown.
std::u32string shownLine(std::string_view bytes, const std::vector<std::u32string>& forms)
{
    std::vector<bool> maskedBytes(bytes.size(), false);
    for (const Decoded& d : {perByte(bytes), mixed(bytes)}) {
        std::vector<bool> marked(d.Text.size(), false);
        markPassword(d.Text, forms, marked);
        for (std::size_t i = 0; i < marked.size(); ++i)
            if (marked[i])
                std::fill(maskedBytes.begin() + static_cast<std::ptrdiff_t>(d.Start[i]),
                          maskedBytes.begin() + static_cast<std::ptrdiff_t>(d.Start[i + 1]), true);
    }
    Decoded shown = mixed(bytes);
    std::vector<bool> marked(shown.Text.size(), false);
    for (std::size_t i = 0; i < shown.Text.size(); ++i) {
        marked[i] = std::any_of(maskedBytes.begin() + static_cast<std::ptrdiff_t>(shown.Start[i]),
                                maskedBytes.begin() + static_cast<std::ptrdiff_t>(shown.Start[i + 1]),
                                [](bool b) { return b; });
        if (isControl(shown.Text[i]))
            shown.Text[i] = U'?';
    }
    std::u32string once = withMasks(shown.Text, marked);
    std::vector<bool> again(once.size(), false);
    markPassword(once, forms, again);
    return withMasks(once, again);
}

} // namespace

std::string shownReply(const std::vector<std::string>& lines, std::string_view password, std::size_t longest)
{
    std::vector<std::u32string> forms = password.empty() ? std::vector<std::u32string>{} : passwordForms(password);
    std::u32string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += U" / ";
        text += shownLine(line, forms);
    }
    if (text.size() > longest) {
        text.resize(longest);
        text += U'…';
    }
    std::string utf8;
    for (char32_t c : text)
        UnicodeText::appendUtf8(utf8, c);
    return utf8;
}
