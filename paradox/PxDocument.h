#pragma once

#include "paradox/ParadoxHeader.h"
#include "paradox/ParadoxTable.h"

#include <string>

#include "paradox/PxLibrary.h"

// One Paradox table file opened read-only through pxlib. pxlib's own messages
// are collected instead of printed, so a failure can tell the operator why.
class PxDocument {
public:
    // Throws ConversionError "<shownName> okunamadı: <pxlib's reason>".
    PxDocument(const std::string& path, std::string shownName);
    ~PxDocument();
    PxDocument(const PxDocument&) = delete;
    PxDocument& operator=(const PxDocument&) = delete;

    pxdoc_t* handle() const { return Doc; }
    const pxfield_t* field(int index) const;
    // pxlib must see the same table as our own reading of the header.
    void checkAgrees(const ParadoxHeader& header) const;
    // The raw bytes of the live record `index` (from 0) into `buffer`.
    void record(int index, char* buffer);

    std::string dateText(long days) const;
    std::string timeText(long milliseconds) const;
    std::string timestampText(double milliseconds) const;
    ParadoxValue bcdText(char* data, const ParadoxField& field) const;

private:
    static void onError(pxdoc_t* doc, int level, const char* message, void* self);
    [[noreturn]] void fail(const std::string& what) const;

    std::string Shown;
    std::string LastError;
    pxdoc_t* Doc = nullptr;
};
