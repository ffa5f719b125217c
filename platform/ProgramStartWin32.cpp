#include "platform/ProgramStart.h"

#include "platform/Win32Text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

namespace {

bool handedOver(DWORD stream)
{
    HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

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
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out && std::freopen("CONOUT$", "w", stdout))
        std::cout.clear();
    if (!err && std::freopen("CONOUT$", "w", stderr))
        std::cerr.clear();
}
