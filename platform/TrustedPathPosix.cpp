#include "platform/TrustedPath.h"

#include "platform/PosixFiles.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int MaxLinks = 40; // as many as the kernel follows in one lookup

// The folder as the operator would look for it: "user.db" lies in the working folder.
std::string shownFolder(const std::string& dir)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    if (error)
        return dir;
    std::string shown = absolute.lexically_normal().string();
    if (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return shown;
}

std::string ownerName(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    std::string number = "kullanıcı " + std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return number;
    return std::string(found->pw_name) + " (" + number + ")";
}

// Why the link may not be followed, or empty. Group-writable folders count too, not only
// the sticky world-writable ones the kernel guards: a product folder shared by an
// operators' group lets any member plant a link for another member's program to follow.
std::string refusalFor(const std::string& link, const struct stat& linkStat, int hop)
{
    const std::string dir = posix::directoryOf(link);
    struct stat dirStat {};
    if (::stat(dir.c_str(), &dirStat) != 0)
        return {};
    bool othersMayWrite = (dirStat.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!othersMayWrite || linkStat.st_uid == ::geteuid() || linkStat.st_uid == dirStat.st_uid)
        return {};
    return (hop == 0 ? std::string("bir sembolik bağ") : link + " sembolik bağından geçiyor") + "; bağın sahibi " +
           ownerName(linkStat.st_uid) + " ve bulunduğu klasöre (" + shownFolder(dir) +
           ") başkaları da yazabiliyor; böyle bir bağ yalnız bu kullanıcının ya da klasörün sahibinin olduğunda "
           "izlenir";
}

// The link's target as a path from where we stand, or empty with error set.
std::string targetOf(const std::string& link, int& error)
{
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
        error = n < 0 ? errno : ENAMETOOLONG;
        return {};
    }
    std::string target(buffer, static_cast<std::size_t>(n));
    return target.front() == '/' ? target : posix::directoryOf(link) + "/" + target;
}

} // namespace

TrustedPath followTrustedLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat st {};
        // Missing, unreadable or no link: the lookup ends here, and opening says why.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {current, {}};
        if (std::string refusal = refusalFor(current, st, hop); !refusal.empty())
            return {current, refusal};
        int error = 0;
        std::string next = targetOf(current, error);
        if (next.empty())
            return {current, std::generic_category().message(error)};
        current = next;
    }
    return {current, std::generic_category().message(ELOOP)};
}
