#include "app/program/CommandLine.h"

#include "userdb/DatabaseError.h"
#include "paradox/UserTableConversion.h"

#include <string_view>

namespace {

constexpr int Refused = 1;
constexpr int Misused = 2;

void printHelp(std::ostream& out)
{
    out << "Kullanım: VelnorSet [--convert-user-table [DOSYA]]\n"
           "Seçeneksiz başlatıldığında ayar penceresini açar.\n"
           "\n"
           "  --convert-user-table [DOSYA]  önceki sürümün Paradox kullanıcı tablosunu yeni\n"
           "                                biçime dönüştürür (DOSYA verilmezse çalışma\n"
           "                                dizinindeki user.db); eski dosyayı DOSYA.paradox\n"
           "                                adıyla saklar. Ekran gerektirmez.\n"
           "  --help                        bu yardımı gösterir.\n";
}

int convert(const char* file, std::ostream& out, std::ostream& err)
{
    try {
        ConversionResult result = convertUserTable(file);
        out << result.Users << " kullanıcı aktarıldı; eski dosya " << result.KeptAs << " adıyla saklandı."
            << std::endl;
        return 0;
    }
    catch (const DatabaseError& e) {
        err << "VelnorSet: " << e.what() << std::endl;
        return Refused;
    }
}

} // namespace

std::optional<int> runCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err)
{
    if (argc < 2)
        return std::nullopt;
    std::string_view option = argv[1];
    if (option == "--help") {
        printHelp(out);
        return 0;
    }
    if (option != "--convert-user-table")
        return std::nullopt;
    if (argc > 3) {
        err << "VelnorSet: fazla argüman: " << argv[3] << "\n";
        printHelp(err);
        return Misused;
    }
    return convert(argc == 3 ? argv[2] : "user.db", out, err);
}
