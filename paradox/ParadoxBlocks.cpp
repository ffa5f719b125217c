/*
 * Follows the chain of data blocks from the header's first block and notes where each block's live
 * records lie. Every link and record count is checked before use, and any mismatch throws a
 * ConversionError, so the caller gets either all the records or none. Runs come in chain order,
 * which need not be the order of the blocks in the file.
 */
#include "paradox/ParadoxBlocks.h"

#include "paradox/ConversionError.h"

#include <cstdint>

namespace {

constexpr std::size_t BlockHeaderBytes = 6; // next block, previous block, offset of the last record

[[noreturn]] void damaged(const std::string& shown, const std::string& why)
{
    throw ConversionError(shown + " eksik ya da bozuk: " + why + ".");
}

struct BlockHead {
    std::uint16_t Next;
    int LastRecordOffset; // -record size when the block holds no record
};

BlockHead readBlockHead(std::string_view file, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[at + i]); };
    // Both values are little-endian. The offset has to be signed, because an empty block stores a
    // negative one.
    auto offset = static_cast<std::int16_t>(byte(4) | byte(5) << 8);
    return {static_cast<std::uint16_t>(byte(0) | byte(1) << 8), offset};
}

} // namespace

std::vector<RecordRun> recordRuns(std::string_view file, const ParadoxHeader& h, const std::string& shown)
{
    // Comes before any block is read, as readBlockHead does no bounds check of its own.
    if (file.size() < h.expectedFileSize())
        damaged(shown, "dosya " + std::to_string(h.expectedFileSize()) + " bayt olmalı, " +
                           std::to_string(file.size()) + " bayt");

    const int recordSize = h.RecordSize;
    // The largest offset at which a whole record still fits: with blocks of 2048 bytes and records
    // of 100 it is 2048 - 6 - 100 = 1942.
    const int lastFitting = static_cast<int>(h.blockSize() - BlockHeaderBytes) - recordSize;
    std::vector<bool> seen(std::size_t(h.FileBlocks) + 1);
    std::vector<RecordRun> runs;
    std::size_t records = 0;
    for (unsigned block = h.FirstBlock; block != 0;) {
        // Blocks count from 1 and 0 ends the chain. A block met twice means a loop, which would
        // otherwise never end.
        if (block > h.FileBlocks || seen[block])
            damaged(shown, "veri bloklarının zinciri kopuk");
        seen[block] = true;
        const std::size_t at = h.HeaderSize + std::size_t(block - 1) * h.blockSize();
        BlockHead head = readBlockHead(file, at);
        int offset = head.LastRecordOffset;
        // With records of 100 bytes, -100 means no record, 0 one and 200 three; 150 is refused
        // because it is not on a record boundary.
        if (offset < -recordSize || offset > lastFitting || (offset + recordSize) % recordSize != 0)
            damaged(shown, std::to_string(block) + ". veri bloğunun kayıt sayısı geçersiz");
        auto count = static_cast<std::size_t>((offset + recordSize) / recordSize);
        if (count)
            runs.push_back({at + BlockHeaderBytes, records, count});
        records += count;
        block = head.Next;
    }
    if (records != h.RecordCount)
        damaged(shown, "başlıkta " + std::to_string(h.RecordCount) + " kayıt yazılı, veri bloklarında " +
                           std::to_string(records) + " kayıt var");
    return runs;
}
