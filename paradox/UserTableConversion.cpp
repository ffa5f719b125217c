#include "paradox/UserTableConversion.h"

#include "paradox/ConversionError.h"
#include "platform/FileError.h"
#include "platform/FileSwap.h"
#include "userdb/DatabaseError.h"
#include "userdb/Sqlite.h"
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableFile.h"
#include "paradox/UserTablePlan.h"

#include <new>

namespace {

constexpr const char* KeptSuffix = ".paradox";

// The working copy as SQLite's file: straight through its descriptor, never by its name.
class CopyPages : public sqlite::PageFile {
public:
    explicit CopyPages(FileSwap::WorkingCopy& copy) : Copy(copy) {}
    std::size_t readAt(std::uint64_t offset, char* data, std::size_t size) override
    {
        return Copy.readAt(offset, data, size);
    }
    void writeAt(std::uint64_t offset, const char* data, std::size_t size) override
    {
        Copy.writeAt(offset, data, size);
    }
    void truncate(std::uint64_t size) override { Copy.truncate(size); }
    std::uint64_t size() override { return Copy.size(); }
    void sync() override { Copy.sync(); }

private:
    FileSwap::WorkingCopy& Copy;
};

} // namespace

std::string keptNameFor(const std::string& path) { return FileSwap::firstFreeName(path, KeptSuffix); }

std::string convertedUsersText(std::size_t users) { return std::to_string(users) + " kullanıcı aktarıldı."; }

void removeLeftoverConversions(const std::string& path)
{
    FileSwap::removeLeftoverWorkingCopies(path, isConversionCopy);
}

namespace {

// Where each table is after a failure that could not be put back to the letter, in the
// operator's words.
std::string whereTheTablesAre(const std::string& path, const FileSwap::Settled& settled)
{
    std::string names;
    for (const std::string& name : settled.OriginalNames)
        names += (names.empty() ? "" : ", ") + name;
    std::string text = " Eski tablo ";
    if (settled.OriginalInPlace)
        text += path + (names.empty() ? "" : " ve " + names) + " adında; ";
    else if (!names.empty())
        text += names + " adında; ";
    else
        text += "klasörde bulunamadı; ";
    if (settled.OriginalInPlace)
        return text + "yeni tablo silindi.";
    if (settled.CopyInPlace)
        return text + path + " yeni tablo.";
    return text + path + (settled.SomethingElseInPlace ? " başka bir dosya; yeni tablo silindi."
                                                       : " adında dosya yok; yeni tablo silindi.");
}

// Once the original has a second name, a failure puts back what it can; the refusal then
// says the table is as it was only where that is so, and else where each table is.
[[noreturn]] void settle(const std::string& path, const FileSwap::Original& original, FileSwap::WorkingCopy& copy,
                         const std::string& keptAs)
{
    const FileSwap::Settled settled = FileSwap::settleAfterFailure(original, copy, keptAs, KeptSuffix);
    try {
        throw;
    }
    catch (const FileSwap::FolderChanged& e) {
        if (settled.restored())
            throw FileError(e.leftAsItWas());
        throw FileError(e.what() + whereTheTablesAre(path, settled));
    }
    catch (const std::exception& e) {
        if (settled.restored())
            throw;
        throw ConversionError(e.what() + whereTheTablesAre(path, settled));
    }
}

ConversionResult convert(const std::string& path, const std::string& componentName,
                         const std::function<void(ConversionStep)>& afterStep)
{
    auto step = [&](ConversionStep s) {
        if (afterStep)
            afterStep(s);
    };
    const std::string& shown = path;
    // Opened once and locked for the whole run; every later step works on this file
    // and the one made for the new table, whatever is done to their names meanwhile.
    FileSwap::Original original(path);
    ParadoxTable table = readParadoxTable(original.readableName(), shown);
    UserTablePlan plan = planUserTable(table, shown);

    FileSwap::WorkingCopy copy(original, isConversionCopy);
    CopyPages pages(copy);
    writeUserTable(pages, plan, table);
    step(ConversionStep::TableWritten);
    copy.sync();
    step(ConversionStep::TableSynced);
    verifyUserTable(pages, plan, table, shown, componentName);
    step(ConversionStep::TableVerified);
    copy.takeOwnerAndModeOf(original);
    step(ConversionStep::OwnerAndModeKept);

    // The transfer program may have written to the table while it was read.
    if (!original.unchanged())
        throw ConversionError(shown + " okunurken değişti; aktarım programı kapalıyken yeniden deneyin.");

    std::string keptAs = FileSwap::keepUnderFreeName(original, KeptSuffix);
    try {
        step(ConversionStep::OriginalKept);
        FileSwap::syncFolder(original);
        step(ConversionStep::OriginalKeptSynced);
        FileSwap::putInPlace(copy, original, [&] { step(ConversionStep::NamesExchanged); });
        step(ConversionStep::NewTableInPlace);
        FileSwap::syncFolder(original);
        step(ConversionStep::NewTableSynced);
        // Someone may have given the kept name to another file meanwhile: the name reported
        // is one that holds the original.
        if (!FileSwap::keptNameHolds(original, keptAs)) {
            keptAs = FileSwap::keepUnderFreeName(original, KeptSuffix);
            FileSwap::syncFolder(original);
        }
    }
    catch (...) {
        settle(path, original, copy, keptAs);
    }
    return {table.rowCount(), keptAs};
}

} // namespace

ConversionResult convertUserTable(const std::string& path, const std::string& componentName,
                                  const std::function<void(ConversionStep)>& afterStep)
{
    try {
        return convert(path, componentName, afterStep);
    }
    // Writing the new table and the swap refuse in their own layers' words; the caller
    // hears of one kind of failure.
    catch (const DatabaseError& e) {
        throw ConversionError(e.what());
    }
    catch (const FileError& e) {
        throw ConversionError(e.what());
    }
    // Every step undoes itself on the way out, so this is a refusal like any other.
    catch (const std::bad_alloc&) {
        throw ConversionError(path + " aktarılamadı: bellek yetmedi.");
    }
}
