#include "paradox/ParadoxBlocks.h"

#include "paradox/ConversionError.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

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

BlockHead readBlockHead(std::ifstream& file, const ParadoxHeader& h, unsigned block, const std::string& shown)
{
    unsigned char b[BlockHeaderBytes];
    file.seekg(static_cast<std::streamoff>(h.HeaderSize + std::uintmax_t(block - 1) * h.blockSize()));
    if (!file.read(reinterpret_cast<char*>(b), sizeof b))
        damaged(shown, std::to_string(block) + ". veri bloğu okunamıyor");
    auto offset = static_cast<std::int16_t>(b[4] | b[5] << 8);
    return {static_cast<std::uint16_t>(b[0] | b[1] << 8), offset};
}

} // namespace

void checkBlocks(const std::string& path, const ParadoxHeader& h, const std::string& shown)
{
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        damaged(shown, "dosya okunamıyor");
    if (size < h.expectedFileSize())
        damaged(shown, "dosya " + std::to_string(h.expectedFileSize()) + " bayt olmalı, " +
                           std::to_string(size) + " bayt");

    std::ifstream file(path, std::ios::binary);
    const int recordSize = h.RecordSize;
    const int lastFitting = static_cast<int>(h.blockSize() - BlockHeaderBytes) - recordSize;
    std::vector<bool> seen(std::size_t(h.FileBlocks) + 1);
    std::uintmax_t records = 0;
    for (unsigned block = h.FirstBlock; block != 0;) {
        if (block > h.FileBlocks || seen[block])
            damaged(shown, "veri bloklarının zinciri kopuk");
        seen[block] = true;
        BlockHead head = readBlockHead(file, h, block, shown);
        int offset = head.LastRecordOffset;
        if (offset < -recordSize || offset > lastFitting || (offset + recordSize) % recordSize != 0)
            damaged(shown, std::to_string(block) + ". veri bloğunun kayıt sayısı geçersiz");
        records += static_cast<unsigned>((offset + recordSize) / recordSize);
        block = head.Next;
    }
    if (records != h.RecordCount)
        damaged(shown, "başlıkta " + std::to_string(h.RecordCount) + " kayıt yazılı, veri bloklarında " +
                           std::to_string(records) + " kayıt var");
}
