#pragma once

#include "ParadoxHeader.h"
#include "ParadoxTable.h"

#include <string>

#include "PxLibrary.h"

// One Paradox table file opened read-only through pxlib. pxlib's own messages
// are collected instead of printed, so a failure can tell the operator why.
class PxDocument {
public:
    // Throws DatabaseError "<shownName> okunamadı: <pxlib's reason>".
    PxDocument(const std::string& path, std::string shownName);
    ~PxDocument();
    PxDocument(const PxDocument&) = delete;
    PxDocument& operator=(const PxDocument&) = delete;

    pxdoc_t* Handle() const { return Doc; }
    const pxfield_t* Field(int index) const;
    // pxlib must see the same table as our own reading of the header.
    void CheckAgrees(const ParadoxHeader& header) const;
    // The raw bytes of the live record `index` (from 0) into `buffer`.
    void Record(int index, char* buffer);

    std::string DateText(long days) const;
    std::string TimeText(long milliseconds) const;
    std::string TimestampText(double milliseconds) const;
    ParadoxValue BcdText(char* data, const ParadoxField& field) const;

private:
    static void OnError(pxdoc_t* doc, int level, const char* message, void* self);
    [[noreturn]] void Fail(const std::string& what) const;

    std::string Shown;
    std::string LastError;
    pxdoc_t* Doc = nullptr;
};
