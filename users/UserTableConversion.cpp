/*
 * Converts a Paradox table into a new SQLite table file that takes over the original's path, while
 * the original stays beside it under another name. The new table is written, synced and verified
 * in a temporary file first, so a failure up to then leaves the path untouched. From the moment
 * the original gets its second name, a guard object reverses the swap if anything throws,
 * including the caller's step callback.
 */
#include "UserTableConversion.h"

#include "DatabaseError.h"
#include "FileSwap.h"
#include "ParadoxTable.h"
#include "UserTableFile.h"
#include "UserTablePlan.h"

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
        // Once replaced, the path holds the new table and renaming puts the original back over it.
        // Before that both names mean the same file, and rename would do nothing and leave both.
        if (Replaced)
            ::rename(KeptAs.c_str(), Path.c_str());
        else
            FileSwap::RemoveSecondName(KeptAs, Path);
    }
    SwapUndo(const SwapUndo&) = delete;
    SwapUndo& operator=(const SwapUndo&) = delete;

    std::string Path;
    std::string KeptAs;
    bool Replaced = false;
    bool Done = false;
};

} // namespace

std::string ConvertedUsersText(std::size_t users) { return std::to_string(users) + " kullanıcı aktarıldı."; }

ConversionResult ConvertUserTable(const std::string& path,
                                  const std::function<void(ConversionStep)>& afterStep)
{
    auto step = [&](ConversionStep s) {
        if (afterStep)
            afterStep(s);
    };
    const std::string& shown = path;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link gets the symbolic link message
    // below and not the one for a missing file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        throw DatabaseError(shown + " bulunamadı.");
    if (FileSwap::IsSymbolicLink(path))
        throw DatabaseError(shown + " bir sembolik bağ; bağın gösterdiği dosyayı dönüştürün.");
    // Taken before reading, so that a write at any point up to the later comparison shows.
    FileSwap::FileStamp before = FileSwap::StampOf(path);
    ParadoxTable table = ReadParadoxTable(path, shown);
    UserTablePlan plan = PlanUserTable(table, shown);

    FileSwap::SiblingTempFile temp(path);
    WriteUserTable(temp.Path(), plan, table.Rows);
    step(ConversionStep::TableWritten);
    FileSwap::SyncFile(temp.Path());
    step(ConversionStep::TableSynced);
    VerifyUserTable(temp.Path(), plan, table.Rows, shown);
    step(ConversionStep::TableVerified);
    FileSwap::CopyOwnerAndMode(path, temp.Path());
    step(ConversionStep::OwnerAndModeKept);

    // The transfer program may have written to the table while it was read.
    if (FileSwap::StampOf(path) != before)
        throw DatabaseError(shown + " okunurken değişti; aktarım programı kapalıyken yeniden deneyin.");

    SwapUndo undo(path);
    // If this throws, KeptAs is still empty and the guard does nothing.
    undo.KeptAs = FileSwap::LinkUnderFreeName(path, path + ".paradox");
    step(ConversionStep::OriginalKept);
    // The second name must be on disk before the path is replaced, or a crash could leave the
    // original without a name.
    FileSwap::SyncDirectoryOf(path);
    step(ConversionStep::OriginalKeptSynced);
    FileSwap::MoveOver(temp.Path(), path);
    temp.Release();
    undo.Replaced = true;
    step(ConversionStep::NewTableInPlace);
    FileSwap::SyncDirectoryOf(path);
    step(ConversionStep::NewTableSynced);
    // Set last, so a failed directory sync or callback still brings the original back.
    undo.Done = true;
    return {table.Rows.size(), undo.KeptAs};
}
