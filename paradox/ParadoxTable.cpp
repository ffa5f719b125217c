#include "paradox/ParadoxTable.h"

#include "paradox/ParadoxRecord.h"
#include "platform/FileSystem.h"
#include "text/AsciiText.h"
#include "text/CodePages.h"
#include "paradox/ConversionError.h"

#include <algorithm>

namespace {

[[noreturn]] void refuse(const std::string& text) { throw ConversionError(text); }

std::string knownCodePageList()
{
    std::string list;
    for (int cp : CodePages::known())
        list += (list.empty() ? "" : ", ") + std::to_string(cp);
    return list;
}

void checkReadable(const ParadoxHeader& h, const std::string& shown)
{
    if (h.Encrypted)
        refuse(shown + " parolayla korunan bir Paradox tablosu; parolası kaldırılmadan aktarılamaz.");
    if (h.CodePage == 0)
        refuse(shown + " başlığında kod sayfası yazılı değil; metinler doğru okunamaz.");
    if (!CodePages::isKnown(h.CodePage))
        refuse(shown + " " + std::to_string(h.CodePage) +
               " kod sayfasıyla yazılmış; bu kod sayfası desteklenmiyor (" + knownCodePageList() + ").");
}

// The file's first `bytes` bytes, fewer when it is shorter. Opened for reading only.
std::string readStart(const std::string& path, std::uintmax_t bytes, const std::string& shown)
{
    FileRead file = readFileStart(path, bytes);
    if (file.Result != FileRead::Read)
        refuse(shown + " okunamadı: " + (file.Result == FileRead::Missing ? "dosya yok" : file.Reason) + ".");
    return std::move(file.Bytes);
}

} // namespace

const char* ParadoxTable::recordAt(std::size_t row) const
{
    auto run = std::upper_bound(Runs.begin(), Runs.end(), row,
                                [](std::size_t r, const RecordRun& run) { return r < run.FirstRow; });
    --run; // the first run starts at row 0, and rows beyond the last are the caller's fault
    return Bytes.data() + run->Offset + (row - run->FirstRow) * Header.RecordSize;
}

std::vector<ParadoxValue> ParadoxTable::row(std::size_t index) const
{
    const char* record = recordAt(index);
    std::vector<ParadoxValue> values;
    values.reserve(Fields.size());
    for (const ParadoxField& field : Fields)
        values.push_back(decodeParadoxValue(field, record, RecordPlace{Header.CodePage, Shown, index + 1}));
    return values;
}

ParadoxValue ParadoxTable::value(std::size_t row, std::size_t field) const
{
    return decodeParadoxValue(Fields[field], recordAt(row), RecordPlace{Header.CodePage, Shown, row + 1});
}

std::size_t ParadoxTable::fieldIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < Fields.size(); ++i)
        if (sameAsciiName(Fields[i].Name, name))
            return i;
    return Fields.size();
}

bool isParadoxTable(const std::string& path)
{
    FileRead start = readFileStart(path, ParadoxHeaderBytes);
    return start.Result == FileRead::Read && parseParadoxHeader(start.Bytes).has_value();
}

ParadoxTable readParadoxTable(const std::string& path, const std::string& shown)
{
    std::optional<ParadoxHeader> header = parseParadoxHeader(readStart(path, ParadoxHeaderBytes, shown));
    if (!header)
        refuse(shown + " bir Paradox tablosu değil.");
    ParadoxTable table;
    table.Header = *header;
    table.Shown = shown;
    checkReadable(table.Header, shown);
    // Only what the header counts is read: bytes after the last block matter to nothing.
    table.Bytes = readStart(path, table.Header.expectedFileSize(), shown);
    table.Runs = recordRuns(table.Bytes, table.Header, shown);
    table.Fields = readParadoxFields(table.Bytes, table.Header, shown);
    for (std::size_t r = 0; r < table.rowCount(); ++r)
        table.row(r);
    return table;
}
