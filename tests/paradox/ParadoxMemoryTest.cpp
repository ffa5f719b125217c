// A small table that declares very many small records must cost memory in proportion
// to its size, not to its record count. Its own program, as it counts every allocation.
#include "paradox/UserTableConversion.h"
#include "tests/common/ParadoxFixture.h"
#include "tests/common/TempWorkDir.h"
#include "paradox/ConversionError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> Live{0}, Peak{0};
std::atomic<std::size_t> Limit{SIZE_MAX}; // beyond it an allocation fails, as under a memory limit

void counted(std::size_t bytes)
{
    std::size_t now = Live += bytes;
    for (std::size_t peak = Peak; now > peak && !Peak.compare_exchange_weak(peak, now);) {
    }
}

} // namespace

// The size is kept in front of each block so that delete knows what it gives back.
void* operator new(std::size_t bytes)
{
    if (Live + bytes > Limit)
        throw std::bad_alloc();
    auto* block = static_cast<std::size_t*>(std::malloc(bytes + sizeof(std::max_align_t)));
    if (!block)
        throw std::bad_alloc();
    *block = bytes;
    counted(bytes);
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
    Live -= *block;
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

TEST(ParadoxMemory, ACraftedTableOfTinyRecordsTakesAFewTimesItsSize)
{
    TempWorkDir dir;
    writeCraftedTable("user.db", 64); // 2 MiB, 698,880 records
    const std::size_t fileSize = std::filesystem::file_size("user.db");
    Peak = Live.load();
    const std::size_t before = Live;

    std::string error;
    try {
        convertUserTable("user.db", "TableUser");
    }
    catch (const ConversionError& e) {
        error = e.what();
    }

    EXPECT_EQ(error, "user.db aktarılamaz: EDIKODU alanı boş olan kayıtlar: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, … "
                     "(698880 kayıt).");
    EXPECT_LT(Peak - before, 8 * fileSize) << "peak " << (Peak - before) << " bytes for a file of " << fileSize;
}

TEST(ParadoxMemory, RunningOutOfMemoryIsARefusalThatChangesNothing)
{
    TempWorkDir dir;
    writeCraftedTable("user.db", 64);
    const std::string original = fileBytes("user.db");
    const std::size_t fileSize = original.size();

    std::string error;
    Limit = Live + 2 * fileSize; // the file is read, its records' keys no longer fit
    try {
        convertUserTable("user.db", "TableUser");
    }
    catch (const ConversionError& e) {
        Limit = SIZE_MAX;
        error = e.what();
    }
    Limit = SIZE_MAX;

    EXPECT_EQ(error, "user.db aktarılamadı: bellek yetmedi.");
    EXPECT_EQ(fileBytes("user.db"), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

} // namespace
