#include "paradox/ParadoxHeader.h"

namespace {

std::uint16_t U16(std::string_view b, std::size_t at)
{
    return std::uint16_t(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(std::string_view b, std::size_t at)
{
    return U16(b, at) | std::uint32_t(U16(b, at + 2)) << 16;
}

// Paradox 4.0 and later keep a second header part with the code page and a
// second encryption word.
constexpr std::uint8_t FirstVersionWithDataHeader = 5;
// Written in the first encryption word when the second one holds the key.
constexpr std::uint32_t KeyInDataHeader = 0xFF00FF00;

} // namespace

std::optional<ParadoxHeader> parseParadoxHeader(std::string_view b)
{
    if (b.size() < 0x58)
        return std::nullopt;
    ParadoxHeader h;
    h.RecordSize = U16(b, 0x00);
    h.HeaderSize = U16(b, 0x02);
    h.FileType = static_cast<std::uint8_t>(b[0x04]);
    h.BlockKilobytes = static_cast<std::uint8_t>(b[0x05]);
    h.RecordCount = U32(b, 0x06);
    h.FileBlocks = U16(b, 0x0C);
    h.FirstBlock = U16(b, 0x0E);
    h.FieldCount = U16(b, 0x21);
    h.VersionId = static_cast<std::uint8_t>(b[0x39]);

    bool tableType = h.FileType == 0 || h.FileType == 2;
    bool knownVersion = h.VersionId >= 3 && h.VersionId <= 12;
    if (h.HeaderSize == 0 || h.HeaderSize % 2048 != 0 || !tableType || !knownVersion)
        return std::nullopt;
    if (h.RecordSize == 0 || h.FieldCount == 0 || h.BlockKilobytes < 1 || h.BlockKilobytes > 32)
        return std::nullopt;

    std::uint32_t key = U32(b, 0x25);
    if (h.VersionId >= FirstVersionWithDataHeader) {
        if (b.size() < ParadoxHeaderBytes)
            return std::nullopt;
        if (key == KeyInDataHeader)
            key = U32(b, 0x5C);
        h.CodePage = U16(b, 0x6A);
    }
    h.Encrypted = key != 0;
    return h;
}
