#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The fixed part at the start of a Paradox table file (.DB), as far as this
// program relies on it. Read from the bytes alone, so a user table is told from an
// SQLite file before SQLite is asked.
struct ParadoxHeader {
    std::uint16_t RecordSize = 0;
    std::uint16_t HeaderSize = 0;    // where the first data block starts
    std::uint8_t FileType = 0;       // 0 keyed table, 2 table without a key
    std::uint8_t BlockKilobytes = 0; // size of each data block in KiB
    std::uint32_t RecordCount = 0;
    std::uint16_t FileBlocks = 0;
    std::uint16_t FirstBlock = 0;
    std::uint16_t FieldCount = 0;
    std::uint8_t VersionId = 0; // 3 = 3.0, 4 = 3.5, 5-9 = 4.x, 10-11 = 5.x, 12 = 7.x
    bool Encrypted = false;
    int CodePage = 0; // 0 where the file version keeps none

    std::size_t blockSize() const { return std::size_t(BlockKilobytes) * 1024; }
    // Bytes a whole file with this header has: the header and every data block.
    std::uintmax_t expectedFileSize() const { return HeaderSize + std::uintmax_t(FileBlocks) * blockSize(); }
};

// The header when the bytes start a Paradox table: a header size that is a whole
// number of 2 KiB, a table file type, a file version Paradox wrote and sane sizes.
// Nothing for anything else (an SQLite file, an index file, text).
std::optional<ParadoxHeader> parseParadoxHeader(std::string_view firstBytes);

// How many bytes parseParadoxHeader looks at.
inline constexpr std::size_t ParadoxHeaderBytes = 0x78;
