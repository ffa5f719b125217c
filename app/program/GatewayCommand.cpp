#include "app/program/GatewayCommand.h"

#include "app/program/SettingsForCommand.h"
#include "app/program/UserTableOffer.h"
#include "gateways/GatewayCheck.h"
#include "gateways/GatewaySettings.h"
#include "platform/FileSystem.h"
#include "settings/UntSettings.h"
#include "site/SiteFiles.h"
#include "userdb/DatabaseError.h"
#include "userdb/UserLogins.h"

#include <chrono>

namespace {

constexpr int Failed = 1;

// A check only reads, and a lock held for longer is the transfer program at work on its
// counters, which the check does not read: it does not wait long for it.
constexpr std::chrono::milliseconds LockWaitForCheck{500};

// Nothing after telling why, when the file is missing or cannot be read: the defaults
// are no gateways of this site.
std::optional<GatewayCheckRequest> settingsRequest(const std::string& path, std::ostream& err)
{
    std::unique_ptr<TVelnorSettings> settings = readSettingsForCommand(path, LockWait{LockWaitForCheck, {}}, err);
    if (!settings) {
        err << "VelnorSet: gateway'ler denenmedi" << std::endl;
        return std::nullopt;
    }
    return gatewayRequest(*settings);
}

} // namespace

int checkGatewaysCommand(const std::optional<std::string>& userCode, bool tls, std::ostream& out,
                         std::ostream& err)
{
    const SiteFiles files = SiteFiles::ofThisProgram();
    std::optional<GatewayCheckRequest> request = settingsRequest(files.SettingsFile, err);
    if (!request)
        return Failed;
    request->Tls = tls;
    if (userCode) {
        std::optional<UserLogin> login;
        try {
            login = findUserLogin(files.UserTable, UserTableComponentName, *userCode);
        }
        catch (const DatabaseError& e) {
            err << "VelnorSet: " << e.what() << std::endl;
            return Failed;
        }
        if (!login) {
            err << "VelnorSet: " << *userCode << " EDI kodu kullanıcı tablosunda yok" << std::endl;
            return Failed;
        }
        request->User = GatewayCheckRequest::Login{login->User, login->Password};
    }
    std::vector<GatewayResult> results = checkGateways(*request);
    for (const GatewayResult& result : results)
        out << resultLine(result) << "\n";
    if (!out.flush()) {
        err << "VelnorSet: sonuçlar standart çıktıya yazılamadı" << std::endl;
        return Failed;
    }
    return allPassed(results) ? 0 : Failed;
}
