#include "paradox/UserTableConversion.h"

#include "paradox/ConversionError.h"
#include "platform/FileError.h"
#include "platform/FileSwap.h"
#include "userdb/DatabaseError.h"
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableFile.h"
#include "paradox/UserTablePlan.h"

#include <new>

namespace {

// Undoes the swap as far as it went when a later step fails, so the original
// is under its own name again and no second name of it is left behind.
class SwapUndo {
public:
    explicit SwapUndo(const FileSwap::Original& original) : Kept(original) {}
    ~SwapUndo()
    {
        if (Done || KeptAs.empty())
            return;
        if (Replaced)
            FileSwap::putOriginalBack(Kept, KeptAs);
        else
            FileSwap::dropKeptName(Kept, KeptAs);
    }
    SwapUndo(const SwapUndo&) = delete;
    SwapUndo& operator=(const SwapUndo&) = delete;

    const FileSwap::Original& Kept;
    std::string KeptAs;
    bool Replaced = false;
    bool Done = false;
};

constexpr const char* KeptSuffix = ".paradox";

} // namespace

std::string keptNameFor(const std::string& path) { return FileSwap::firstFreeName(path, KeptSuffix); }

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
    // Opened once and locked for the whole run; every later step works on this file
    // and the one made for the new table, whatever is done to their names meanwhile.
    FileSwap::Original original(path);
    ParadoxTable table = readParadoxTable(original.readableName(), shown);
    UserTablePlan plan = planUserTable(table, shown);

    FileSwap::WorkingCopy copy(original);
    copy.write(buildUserTable(plan, table));
    step(ConversionStep::TableWritten);
    copy.sync();
    step(ConversionStep::TableSynced);
    verifyUserTable(copy.readBack(), plan, table, shown, componentName);
    step(ConversionStep::TableVerified);
    copy.takeOwnerAndModeOf(original);
    step(ConversionStep::OwnerAndModeKept);

    // The transfer program may have written to the table while it was read.
    if (!original.unchanged())
        throw ConversionError(shown + " okunurken değişti; aktarım programı kapalıyken yeniden deneyin.");

    SwapUndo undo(original);
    undo.KeptAs = FileSwap::keepUnderFreeName(original, KeptSuffix);
    step(ConversionStep::OriginalKept);
    FileSwap::syncFolder(original);
    step(ConversionStep::OriginalKeptSynced);
    FileSwap::putInPlace(copy, original);
    undo.Replaced = true;
    step(ConversionStep::NewTableInPlace);
    FileSwap::syncFolder(original);
    step(ConversionStep::NewTableSynced);
    undo.Done = true;
    return {table.rowCount(), undo.KeptAs};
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
