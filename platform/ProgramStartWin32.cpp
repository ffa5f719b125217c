#include "platform/ProgramStart.h"

#include "platform/Win32Text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// Writes the program's UTF-8 text to a console as UTF-16, which a console shows right whatever
// its code page (an OEM page such as 857 by default, in which UTF-8 bytes come out as other
// letters). Whole lines are written; a letter cut at the end of a write waits for its other bytes.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : Console(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            Pending.push_back(static_cast<char>(c));
            if (c == '\n')
                writeOut();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override
    {
        Pending.append(text, static_cast<std::size_t>(size));
        if (std::memchr(text, '\n', static_cast<std::size_t>(size)))
            writeOut();
        return size;
    }
    int sync() override
    {
        writeOut();
        return 0;
    }

private:
    // The length of the longest start of Pending that ends with a whole UTF-8 sequence.
    std::size_t wholeLetters() const
    {
        const std::size_t size = Pending.size();
        for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
            const auto byte = static_cast<unsigned char>(Pending[size - back]);
            if ((byte & 0xC0) == 0x80)
                continue; // a continuation byte: its lead is further back
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? size - back : size;
        }
        return size;
    }
    void writeOut()
    {
        const std::size_t whole = wholeLetters();
        if (whole == 0)
            return;
        DWORD written = 0;
        if (const auto text = widen(std::string_view(Pending.data(), whole)))
            WriteConsoleW(Console, text->data(), DWORD(text->size()), &written, nullptr);
        else // not UTF-8 after all: the bytes as they are rather than nothing
            WriteFile(Console, Pending.data(), DWORD(whole), &written, nullptr);
        Pending.erase(0, whole);
    }

    HANDLE Console;
    std::string Pending;
};

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Sends `stream` to the console `handle`, if it is one. The buffer lives until the process ends:
// the streams are flushed after every static object is gone.
void writeToConsole(std::ostream& stream, HANDLE handle)
{
    if (isConsole(handle))
        stream.rdbuf(new ConsoleBuffer(handle));
}

bool handedOver(DWORD stream)
{
    HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void loadLibrariesFromSystemFolderOnly()
{
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

ProgramArguments::ProgramArguments(int argc, char* argv[])
{
    int wideCount = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount)) {
        for (int i = 0; i < wideCount; ++i)
            Texts.push_back(narrow(wide[i]));
        LocalFree(wide);
    } else {
        Texts.assign(argv, argv + argc);
    }
    for (std::string& text : Texts)
        Pointers.push_back(text.data());
    Pointers.push_back(nullptr);
}

void attachParentConsole()
{
    const bool out = handedOver(STD_OUTPUT_HANDLE), err = handedOver(STD_ERROR_HANDLE);
    if (!(out && err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The C library's streams too, for what Qt itself may print.
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        writeToConsole(std::cout, out ? GetStdHandle(STD_OUTPUT_HANDLE) : console);
        writeToConsole(std::cerr, err ? GetStdHandle(STD_ERROR_HANDLE) : console);
        return;
    }
    writeToConsole(std::cout, GetStdHandle(STD_OUTPUT_HANDLE));
    writeToConsole(std::cerr, GetStdHandle(STD_ERROR_HANDLE));
}

std::ostream& commandLineOutput()
{
    return std::cout;
}

std::ostream& commandLineErrors()
{
    return std::cerr;
}

void skipHopelessSessionBusLookup()
{
}
