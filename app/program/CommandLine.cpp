/*
 * Turns the command line into one action and its exit code. readArguments() collects the options
 * into a Request and stops at the first problem; runCommandLine() then tests the request in a
 * fixed order, refuses combinations that do not belong together and calls the function for what
 * remains. That order matters, since each test relies on the earlier ones having returned. Results
 * go to the streams passed in, and a misuse prints the usage on the error stream.
 */
#include "app/program/CommandLine.h"

#include "app/program/GatewayCommand.h"
#include "app/program/SettingsCommand.h"
#include "app/program/UserTableOffer.h"
#include "paradox/ConversionError.h"
#include "paradox/UserTableConversion.h"
#include "site/SiteFiles.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int Refused = 1;
constexpr int Misused = 2;

enum class Action { Help, Version, ConvertUserTable, CheckGateways, User, Tls, CheckSettings };

// An option's value may follow it as the next argument or after "=". Only an
// argument that does not start with "-" is taken as the next argument's value, so
// "--convert-user-table --help" asks for help instead of naming a file "--help".
struct Option {
    // The views point at string literals, so the copies kept in a Request stay valid.
    std::string_view Name;
    std::string_view ShortName; // empty when there is none
    Action What;
    bool TakesValue;
    std::string_view ValueName = {}; // for the refusal of an empty one
};

// A new option needs the count raised, a line in printHelp() and a branch in runCommandLine(). One
// that takes a value also needs its ValueName, which the refusal of an empty value prints.
constexpr std::array<Option, 7> Options = {{
    {"--convert-user-table", "", Action::ConvertUserTable, true, "dosya adı"},
    {"--check-gateways", "", Action::CheckGateways, false},
    {"--check-settings", "", Action::CheckSettings, false},
    {"--user", "", Action::User, true, "EDI kodu"},
    {"--tls", "", Action::Tls, false},
    {"--help", "-h", Action::Help, false},
    {"--version", "", Action::Version, false},
}};

// What the arguments ask for; Problem is the refusal's text when they ask for nothing sound.
struct Request {
    // Filled in step with ActionNames: the same index in both is the same option, in the order
    // given.
    std::vector<Action> Actions;
    std::vector<std::string_view> ActionNames; // as the options' long names

    // One slot serves both options that take a value. They cannot be mixed up, because --user
    // together with --convert-user-table is refused later.
    std::string Value;
    std::string Problem;
};

// The result points into the constant table and is null for an unknown name.
const Option* findOption(std::string_view name)
{
    for (const Option& option : Options)
        if (option.Name == name || (!option.ShortName.empty() && option.ShortName == name))
            return &option;
    return nullptr;
}

// Reads the option at argv[at] and its value; returns the index of the last argument it took.
int readOption(int argc, const char* const argv[], int at, Request& request)
{
    std::string_view argument = argv[at];
    // Only long options are split, at the first "=": "--user=A=B" gives the name "--user" and the
    // value "A=B". "-h=1" is looked up whole and so is unknown.
    std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    std::string_view name = argument.substr(0, equals);
    const Option* option = findOption(name);
    if (!option) {
        request.Problem = "bilinmeyen seçenek: " + std::string(argument);
        return at;
    }
    request.Actions.push_back(option->What);
    request.ActionNames.push_back(option->Name);
    if (equals != std::string_view::npos) {
        if (!option->TakesValue)
            request.Problem = std::string(name) + " değer almaz: " + std::string(argument);
        else if (equals + 1 == argument.size())
            request.Problem = std::string(name) + " için " + std::string(option->ValueName) + " boş";
        request.Value = argument.substr(equals + 1);
        return at;
    }
    // An empty next argument is taken too, and later counts as no value given. A value that begins
    // with "-" can only be given after "=".
    if (option->TakesValue && at + 1 < argc && argv[at + 1][0] != '-') {
        request.Value = argv[at + 1];
        return at + 1;
    }
    // A missing value is no problem yet: checkGateways() refuses it for --user, while the
    // conversion falls back to the program's own user table.
    return at;
}

Request readArguments(int argc, const char* const argv[])
{
    Request request;
    // readOption() returns the last index it used and the loop steps past it: for
    // "--check-gateways --user 12" the option at 2 returns 3, and the next index, 4, ends the
    // loop.
    for (int at = 1; at < argc && request.Problem.empty(); ++at) {
        if (argv[at][0] == '-')
            at = readOption(argc, argv, at, request);
        else
            request.Problem = "fazla argüman: " + std::string(argv[at]);
    }
    return request;
}

bool asks(const Request& request, Action action)
{
    for (Action a : request.Actions)
        if (a == action)
            return true;
    return false;
}

// A name without a folder is the working directory's.
std::string shownPlace(const std::string& path)
{
    return path.find_first_of("/\\") == std::string::npos ? path + " (çalışma dizininde)" : path;
}

void printHelp(std::ostream& out)
{
    // The same source the actions take their paths from, so the help names the files they would
    // use.
    const SiteFiles files = SiteFiles::ofThisProgram();
    out << "Kullanım: VelnorSet [--convert-user-table [DOSYA]] [--help] [--version]\n"
           "       VelnorSet --check-gateways [--user KOD] [--tls]\n"
           "       VelnorSet --check-settings\n"
           "Seçeneksiz başlatıldığında ayar penceresini açar.\n"
           "\n"
           "  --convert-user-table [DOSYA]  önceki sürümün Paradox kullanıcı tablosunu yeni\n"
           "  --convert-user-table=DOSYA    biçime dönüştürür (DOSYA verilmezse aşağıdaki\n"
           "                                kullanıcı tablosu); eski dosyayı DOSYA.paradox\n"
           "                                adıyla saklar. Ekran gerektirmez.\n"
           "  --check-gateways              aşağıdaki ayar dosyasındaki her gateway'e\n"
           "                                bağlanmayı dener (bağlantı, karşılama; --user ile\n"
           "                                giriş ve iki uzak dizin) ve her gateway için bir\n"
           "                                satır yazar. Hepsi geçerse 0, biri geçmezse 1 ile\n"
           "                                biter. Ekran gerektirmez.\n"
           "  --check-settings              aşağıdaki ayar dosyasındaki değerleri pencerenin\n"
           "                                uyarı kurallarıyla denetler: uyarı alan her değer\n"
           "                                için \"Anahtar: neden\" biçiminde bir satır yazar.\n"
           "                                Uyarı yoksa 0, varsa 1 ile biter. Dosyayı\n"
           "                                değiştirmez. Ekran gerektirmez.\n"
           "  --user KOD, --user=KOD        aşağıdaki kullanıcı tablosundan bu EDI koduyla\n"
           "                                giriş yapılır.\n"
           "  --tls                         girişten önce açık TLS (AUTH TLS) istenir.\n"
           "  -h, --help                    bu yardımı gösterir.\n"
           "  --version                     sürümü gösterir.\n"
           "\n"
        << "Ayar dosyası:      " << shownPlace(files.SettingsFile) << "\n"
        << "Kullanıcı tablosu: " << shownPlace(files.UserTable) << "\n";
}

int misused(const std::string& problem, std::ostream& err)
{
    err << "VelnorSet: " << problem << "\n";
    printHelp(err);
    return Misused;
}

// Only a ConversionError becomes a message and exit code 1; other exceptions go on to the caller.
int convert(const std::string& file, std::ostream& out, std::ostream& err)
{
    try {
        ConversionResult result = convertUserTable(file, UserTableComponentName);
        out << result.Users << " kullanıcı aktarıldı; eski dosya " << result.KeptAs << " adıyla saklandı."
            << std::endl;
        return 0;
    }
    catch (const ConversionError& e) {
        err << "VelnorSet: " << e.what() << std::endl;
        return Refused;
    }
}

// "--check-gateways" with what it may take: "--user CODE" and "--tls".
int checkGateways(const Request& request, std::ostream& out, std::ostream& err)
{
    // Looks for the first option that does not belong here, to name it in the refusal. Giving
    // --check-gateways or --tls twice does no harm.
    for (std::size_t i = 0; i < request.Actions.size(); ++i)
        if (request.Actions[i] != Action::CheckGateways && request.Actions[i] != Action::User &&
            request.Actions[i] != Action::Tls)
            return misused("--check-gateways ile " + std::string(request.ActionNames[i]) + " birlikte verilemez",
                           err);
    bool user = asks(request, Action::User);
    // Reached by "--user" with nothing usable after it; "--user=" was already refused while
    // reading.
    if (user && request.Value.empty())
        return misused("--user için EDI kodu eksik", err);
    return checkGatewaysCommand(user ? std::optional<std::string>(request.Value) : std::nullopt,
                                asks(request, Action::Tls), out, err);
}

} // namespace

std::optional<int> runCommandLine(int argc, const char* const argv[], std::ostream& out, std::ostream& err)
{
    if (argc < 2)
        return std::nullopt;
    Request request = readArguments(argc, argv);
    // Comes before the help, so "--help --unknown" is a misuse with exit code 2, while "--help
    // --tls" just prints the help.
    if (!request.Problem.empty())
        return misused(request.Problem, err);
    if (asks(request, Action::Help)) {
        printHelp(out);
        return 0;
    }
    if (asks(request, Action::Version)) {
        // The two macros must be string literals, as they are joined with their neighbours at
        // compile time.
        out << "VelnorSet " VELNOR_VERSION " (Derleme " VELNOR_BUILD_NUMBER ")\n";
        return 0;
    }
    // Handled before the general refusal of several options, because this action may have
    // companions and checks them itself.
    if (asks(request, Action::CheckGateways))
        return checkGateways(request, out, err);
    // With anything beside it, this falls through to the refusals below: "--check-settings --tls"
    // meets the first, "--check-settings --convert-user-table" the second.
    if (asks(request, Action::CheckSettings) && request.Actions.size() == 1)
        return checkSettingsCommand(SiteFiles::ofThisProgram().SettingsFile, out, err);
    if (asks(request, Action::User) || asks(request, Action::Tls))
        return misused("--user ve --tls yalnız --check-gateways ile verilir", err);
    if (request.Actions.size() > 1)
        return misused(std::string(request.ActionNames[0]) + " ile " + std::string(request.ActionNames[1]) +
                           " birlikte verilemez",
                       err);
    // Only a single --convert-user-table can get here: each argument read without a problem added
    // an action or was a value, and the other actions have returned above. A new action without
    // its own branch would end up as a conversion.
    return convert(request.Value.empty() ? SiteFiles::ofThisProgram().UserTable : request.Value, out, err);
}
