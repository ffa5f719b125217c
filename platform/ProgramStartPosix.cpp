#include "platform/ProgramStart.h"

ProgramArguments::ProgramArguments(int argc, char* argv[]) : Texts(argv, argv + argc)
{
    for (std::string& text : Texts)
        Pointers.push_back(text.data());
    Pointers.push_back(nullptr);
}

void attachParentConsole()
{
}
