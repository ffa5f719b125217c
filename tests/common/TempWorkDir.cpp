/*
 * Moves the whole process into a temporary directory; the destructor moves back without throwing.
 */
#include "tests/common/TempWorkDir.h"

#include <system_error>

TempWorkDir::TempWorkDir() : Previous(std::filesystem::current_path())
{
    std::filesystem::current_path(path());
}

TempWorkDir::~TempWorkDir()
{
    std::error_code ignored;
    std::filesystem::current_path(Previous, ignored);
}
