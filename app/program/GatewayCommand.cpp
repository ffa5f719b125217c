#include "app/program/GatewayCommand.h"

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
// are no gateways of this site. The file is never created here.
std::optional<GatewayCheckRequest> settingsRequest(const std::string& path, std::ostream& err)
{
    if (!fileExists(path)) {
        err << "VelnorSet: ayar dosyası yok: " << path << std::endl;
        return std::nullopt;
    }
    TVelnorSettings settings(path, TVelnorSettings::ReadOnly{});
    settings.Waiting.Longest = LockWaitForCheck;
    settings.Load();
    if (settings.ReadWhileLocked)
        err << "VelnorSet: uyarı: ayar dosyasını başka bir program kilitli tutuyordu, beklemeden okundu: " << path
            << std::endl;
    if (settings.ReadWithoutLock)
        err << "VelnorSet: uyarı: ayar dosyası burada kilitlenemiyor, kilitsiz okundu: " << path << std::endl;
    // The sentences after the lock's are the settings layer's own (English) reasons.
    auto unread = settings.LoadProblems.begin() + static_cast<std::ptrdiff_t>(settings.lockNotes());
    if (unread == settings.LoadProblems.end())
        return gatewayRequest(settings);
    err << "VelnorSet: ayar dosyası okunamadı, gateway'ler denenmedi: " << path << std::endl;
    for (; unread != settings.LoadProblems.end(); ++unread)
        err << "VelnorSet: (" << *unread << ")" << std::endl;
    return std::nullopt;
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
