#include "platform/ProgramStart.h"

#include <cstdio>
#include <streambuf>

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

} // namespace

ProgramArguments::ProgramArguments(int argc, char* argv[]) : Texts(argv, argv + argc)
{
    for (std::string& text : Texts)
        Pointers.push_back(text.data());
    Pointers.push_back(nullptr);
}

void attachParentConsole()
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
