/*
 * Builds the Turkish refusal texts from the path, folder or kind passed in; it looks nothing up
 * and throws no FileError itself. What stands at a name is worded in one place, and the
 * conversion's refusal is built around those words.
 */
#include "platform/FileRefusals.h"

namespace {

std::string kindWords(FileKind kind)
{
    switch (kind) {
    case FileKind::Folder:
        return "bir klasör";
    case FileKind::Fifo:
        return "bir adlandırılmış kanal (FIFO)";
    case FileKind::Device:
        return "bir aygıt";
    case FileKind::Socket:
        return "bir soket";
    case FileKind::Link:
        return "bir sembolik bağ";
    case FileKind::Other:
        break;
    }
    // Empty for Other, which tells notARegularFile to leave the kind out.
    return {};
}

} // namespace

std::string notARegularFile(FileKind kind)
{
    const std::string words = kindWords(kind);
    // Folder gives "bir klasör, sıradan bir dosya değil"; Other gives only the part after the
    // comma.
    return words.empty() ? "sıradan bir dosya değil" : words + ", sıradan bir dosya değil";
}

std::string readOnlyFile() { return "dosya salt okunur"; }

std::string cannotCreateFileIn(const std::string& dir, const std::string& why)
{
    return dir + " klasöründe dosya oluşturulamıyor: " + why;
}

std::string tableNotFound(const std::string& path) { return path + " bulunamadı."; }

std::string cannotConvert(const std::string& path, FileKind kind)
{
    // Tested first: kindWords has words for a link too, so the general text below would fit but
    // give no advice.
    if (kind == FileKind::Link)
        return path + " bir sembolik bağ; bağın gösterdiği dosyayı dönüştürün.";
    return path + " " + notARegularFile(kind) + "; dönüştürülemez.";
}

std::string convertedByAnother(const std::string& path)
{
    return path + " şu anda başka bir dönüştürme tarafından kullanılıyor; o bittikten sonra yeniden deneyin.";
}
