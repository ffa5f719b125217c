#include "paradox/UserTableConversion.h"

#include "paradox/ConversionError.h"
#include "platform/FileError.h"
#include "platform/FileSwap.h"
#include "userdb/DatabaseError.h"
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableFile.h"
#include "paradox/UserTablePlan.h"

#include <cstdio>
#include <filesystem>

namespace {

// Undoes the swap as far as it went when a later step fails, so the original
// is under its own name again and no second name of it is left behind.
class SwapUndo {
public:
    explicit SwapUndo(std::string path) : Path(std::move(path)) {}
    ~SwapUndo()
    {
        if (Done || KeptAs.empty())
            return;
        if (Replaced)
            ::rename(KeptAs.c_str(), Path.c_str());
        else
            FileSwap::removeSecondName(KeptAs, Path);
    }
    SwapUndo(const SwapUndo&) = delete;
    SwapUndo& operator=(const SwapUndo&) = delete;

    std::string Path;
    std::string KeptAs;
    bool Replaced = false;
    bool Done = false;
};

std::string keptBase(const std::string& path) { return path + ".paradox"; }

} // namespace

std::string keptNameFor(const std::string& path) { return FileSwap::firstFreeName(keptBase(path)); }

std::string convertedUsersText(std::size_t users) { return std::to_string(users) + " kullanıcı aktarıldı."; }

namespace {

ConversionResult convert(const std::string& path, const std::string& componentName,
                         const std::function<void(ConversionStep)>& afterStep)
{
    auto step = [&](ConversionStep s) {
        if (afterStep)
            afterStep(s);
    };
    const std::string& shown = path;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        throw ConversionError(shown + " bulunamadı.");
    if (FileSwap::isSymbolicLink(path))
        throw ConversionError(shown + " bir sembolik bağ; bağın gösterdiği dosyayı dönüştürün.");
    FileSwap::FileStamp before = FileSwap::stampOf(path);
    ParadoxTable table = readParadoxTable(path, shown);
    UserTablePlan plan = planUserTable(table, shown);

    FileSwap::SiblingTempFile temp(path);
    writeUserTable(temp.path(), plan, table.Rows);
    step(ConversionStep::TableWritten);
    FileSwap::syncFile(temp.path());
    step(ConversionStep::TableSynced);
    verifyUserTable(temp.path(), plan, table.Rows, shown, componentName);
    step(ConversionStep::TableVerified);
    FileSwap::copyOwnerAndMode(path, temp.path());
    step(ConversionStep::OwnerAndModeKept);

    // The transfer program may have written to the table while it was read.
    if (FileSwap::stampOf(path) != before)
        throw ConversionError(shown + " okunurken değişti; aktarım programı kapalıyken yeniden deneyin.");

    SwapUndo undo(path);
    undo.KeptAs = FileSwap::linkUnderFreeName(path, keptBase(path));
    step(ConversionStep::OriginalKept);
    FileSwap::syncDirectoryOf(path);
    step(ConversionStep::OriginalKeptSynced);
    FileSwap::moveOver(temp.path(), path);
    temp.release();
    undo.Replaced = true;
    step(ConversionStep::NewTableInPlace);
    FileSwap::syncDirectoryOf(path);
    step(ConversionStep::NewTableSynced);
    undo.Done = true;
    return {table.Rows.size(), undo.KeptAs};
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
}
