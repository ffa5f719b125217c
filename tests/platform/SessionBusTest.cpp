// The start of the window leaves libdbus its own search for a session bus unless that search
// can only fail: no address, no per-user bus socket and no dbus-launch to run; and never lets
// it run a dbus-launch from the working folder, which an empty or relative PATH entry names.
#include "platform/ProgramStart.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets the variables a case names and puts the old values back afterwards.
class Environment {
public:
    Environment()
    {
        for (const char* name : Names)
            if (const char* value = std::getenv(name))
                Saved.emplace_back(name, value);
            else
                Saved.emplace_back(name, std::nullopt);
    }
    ~Environment()
    {
        for (const auto& [name, value] : Saved)
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
    }
    static void set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    static constexpr const char* Names[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"};
    std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

// The working folder while it lives; the previous one afterwards.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path) : Previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingFolder() { std::filesystem::current_path(Previous); }

private:
    std::filesystem::path Previous;
};

void makeSocket(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

void makeFile(const std::string& path, mode_t mode)
{
    std::ofstream(path) << "#!/bin/sh\n";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

struct Case {
    const char* Name;
    std::optional<std::string> Address; // DBUS_SESSION_BUS_ADDRESS
    bool BusSocket;                      // XDG_RUNTIME_DIR/bus is a socket
    bool BusFile;                        // ... or a plain file there
    std::optional<mode_t> DbusLaunch;    // a dbus-launch in the folder {bin}, with these permissions
    std::optional<std::string> Expected; // DBUS_SESSION_BUS_ADDRESS afterwards
    const char* Path = "{bin}";          // PATH, {bin} standing for that folder's absolute path
    bool PlantedInWorkDir = false;       // a runnable dbus-launch in the working folder and in its "sub"
};

const Case Cases[] = {
    {"an address is kept", "unix:path=/run/user/1000/bus", false, false, std::nullopt,
     "unix:path=/run/user/1000/bus"},
    {"a bus socket leaves the search to libdbus", std::nullopt, true, false, std::nullopt, std::nullopt},
    {"an installed dbus-launch may find a bus", std::nullopt, false, false, 0755, std::nullopt},
    {"nothing to find a bus with", std::nullopt, false, false, std::nullopt, "disabled:"},
    {"an empty address is no address", "", false, false, std::nullopt, "disabled:"},
    {"a plain file is no bus socket", std::nullopt, false, true, std::nullopt, "disabled:"},
    {"a dbus-launch that cannot run", std::nullopt, false, false, 0644, "disabled:"},
    {"a PATH ending in an empty entry, the working folder", std::nullopt, false, false, std::nullopt, "disabled:",
     "{bin}:", true},
    {"an empty entry searched before an installed one", std::nullopt, false, false, 0755, "disabled:", ":{bin}",
     true},
    {"an empty entry in the middle", std::nullopt, false, false, 0755, "disabled:", "/nonexistent::{bin}", true},
    {"a relative entry", std::nullopt, false, false, 0755, "disabled:", "sub:{bin}", true},
    {"a dot entry", std::nullopt, false, false, std::nullopt, "disabled:", "{bin}:.", true},
    {"an empty PATH", std::nullopt, false, false, std::nullopt, "disabled:", "", true},
    {"an installed one found before an empty entry", std::nullopt, false, false, 0755, std::nullopt, "{bin}:",
     true},
};

std::string expandPath(std::string path, const std::string& bin)
{
    if (const std::size_t at = path.find("{bin}"); at != std::string::npos)
        path.replace(at, 5, bin);
    return path;
}

TEST(SessionBusLookup, IsSkippedOnlyWhenItCanOnlyFail)
{
    if (::access("/usr/bin/dbus-launch", X_OK) == 0)
        GTEST_SKIP() << "this machine has /usr/bin/dbus-launch, which libdbus always tries";
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        Environment environment;
        TempDir runtime, bin;
        TempDir work;
        const WorkingFolder inWork(work.path());
        if (c.PlantedInWorkDir) {
            makeFile(work.file("dbus-launch"), 0755);
            std::filesystem::create_directory(work.file("sub"));
            makeFile(work.file("sub/dbus-launch"), 0755);
        }
        if (c.BusSocket)
            makeSocket(runtime.file("bus"));
        if (c.BusFile)
            makeFile(runtime.file("bus"), 0600);
        if (c.DbusLaunch)
            makeFile(bin.file("dbus-launch"), *c.DbusLaunch);
        Environment::set("DBUS_SESSION_BUS_ADDRESS", c.Address);
        Environment::set("XDG_RUNTIME_DIR", runtime.path());
        Environment::set("PATH", expandPath(c.Path, bin.path()));

        skipHopelessSessionBusLookup();

        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.Expected);
    }
}

} // namespace
