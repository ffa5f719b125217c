#include "platform/ProgramStart.h"

#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes through a C stream, unbuffered here, so it interleaves with the C library's own
// writes as the synced standard streams do.
class StdioBuffer : public std::streambuf {
public:
    explicit StdioBuffer(std::FILE* file) : File(file) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        return std::fputc(c, File) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), File));
    }
    int sync() override { return std::fflush(File) == 0 ? 0 : -1; }

private:
    std::FILE* File;
};

bool isSocket(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Whether libdbus's lookup would start a dbus-launch, and only one from a folder named by an
// absolute path: libdbus runs its own build's copy, else the first on PATH as execvp finds it,
// where an empty or relative entry means the working folder, which may be a shared one (the
// desktop entry starts the program in the data folder). Such an entry before any dbus-launch
// is found counts as "no": the lookup is then kept from starting anything.
bool trustedDbusLaunchFirst()
{
    if (::access("/usr/bin/dbus-launch", X_OK) == 0)
        return true;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/bin:/usr/bin";
    for (;;) {
        const std::size_t end = dirs.find(':');
        const std::string_view dir = dirs.substr(0, end);
        if (dir.empty() || dir.front() != '/')
            return false;
        if (::access((std::string(dir) + "/dbus-launch").c_str(), X_OK) == 0)
            return true;
        if (end == std::string_view::npos)
            return false;
        dirs.remove_prefix(end + 1);
    }
}

bool hasText(const char* value)
{
    return value && *value;
}

} // namespace

void skipHopelessSessionBusLookup()
{
    if (hasText(std::getenv("DBUS_SESSION_BUS_ADDRESS")))
        return;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (hasText(runtimeDir) && isSocket(std::string(runtimeDir) + "/bus"))
        return;
    if (trustedDbusLaunchFirst())
        return;
    // An address libdbus cannot open: connecting fails at once, as the lookup would have.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

ProgramArguments::ProgramArguments(int argc, char* argv[]) : Texts(argv, argv + argc)
{
    for (std::string& text : Texts)
        Pointers.push_back(text.data());
    Pointers.push_back(nullptr);
}

void attachParentConsole()
{
}

void loadLibrariesFromSystemFolderOnly()
{
}

std::ostream& commandLineOutput()
{
    static StdioBuffer buffer(stdout);
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& commandLineErrors()
{
    static StdioBuffer buffer(stderr);
    static std::ostream stream(&buffer);
    return stream;
}
