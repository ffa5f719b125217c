#include "paradox/PxDocument.h"

#include "paradox/ConversionError.h"

#include <cmath>
#include <cstdio>

namespace {

// Paradox counts days from 1 January of year 1 as day 1; pxlib converts serial day numbers.
constexpr long SerialDayOfParadoxDayZero = 1721425;
constexpr double MillisecondsPerDay = 86400000.0;

std::string timeOfDay(long ms)
{
    char text[32];
    long seconds = ms / 1000;
    if (ms % 1000)
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60, ms % 1000);
    else
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    return text;
}

} // namespace

PxDocument::PxDocument(const std::string& path, std::string shownName) : Shown(std::move(shownName))
{
    Doc = pxLibrary().New3(&PxDocument::onError, nullptr, nullptr, nullptr, this);
    if (!Doc)
        fail("bellek yetmedi");
    if (pxLibrary().OpenFile(Doc, path.c_str()) < 0) {
        std::string reason = LastError;
        pxLibrary().Delete(Doc);
        Doc = nullptr;
        fail(reason);
    }
}

PxDocument::~PxDocument()
{
    if (Doc)
        pxLibrary().Delete(Doc); // closes the file as well
}

void PxDocument::onError(pxdoc_t*, int level, const char* message, void* self)
{
    // Warnings do not stop a read; only errors explain a failure.
    if (level != PX_Warning && self && message)
        static_cast<PxDocument*>(self)->LastError = message;
}

void PxDocument::fail(const std::string& what) const
{
    throw ConversionError(Shown +
                          " okunamadı: " + (what.empty() ? "Paradox kitaplığı nedenini bildirmedi" : what));
}

const pxfield_t* PxDocument::field(int index) const
{
    const pxfield_t* field = pxLibrary().GetField(Doc, index);
    if (!field)
        fail(LastError);
    return field;
}

void PxDocument::checkAgrees(const ParadoxHeader& h) const
{
    const pxhead_t* head = Doc->px_head;
    if (pxLibrary().GetNumRecords(Doc) != static_cast<int>(h.RecordCount) ||
        pxLibrary().GetNumFields(Doc) != h.FieldCount || pxLibrary().GetRecordSize(Doc) != h.RecordSize ||
        head->px_doscodepage != h.CodePage)
        fail("başlık tutarsız");
}

void PxDocument::record(int index, char* buffer)
{
    LastError.clear();
    if (!pxLibrary().GetRecord(Doc, index, buffer))
        fail(std::to_string(index + 1) + ". kayıt: " + LastError);
}

std::string PxDocument::dateText(long days) const
{
    int year = 0, month = 0, day = 0;
    pxLibrary().SdnToGregorian(days + SerialDayOfParadoxDayZero, &year, &month, &day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string PxDocument::timeText(long milliseconds) const { return timeOfDay(milliseconds); }

std::string PxDocument::timestampText(double milliseconds) const
{
    double days = std::floor(milliseconds / MillisecondsPerDay);
    long rest = std::lround(milliseconds - days * MillisecondsPerDay);
    return dateText(static_cast<long>(days)) + " " + timeOfDay(rest);
}

ParadoxValue PxDocument::bcdText(char* data, const ParadoxField& field) const
{
    char* value = nullptr;
    if (pxLibrary().GetDataBcd(Doc, reinterpret_cast<unsigned char*>(data), field.Decimals, &value) <= 0 ||
        !value)
        return {};
    ParadoxValue text{ParadoxValue::Kind::Text, 0, 0, value};
    Doc->free(Doc, value);
    return text;
}
