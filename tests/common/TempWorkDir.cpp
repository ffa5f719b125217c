#include "TempWorkDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

TempWorkDir::TempWorkDir() : Previous(std::filesystem::current_path())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory from " + pattern);
    Dir = pattern;
    std::filesystem::current_path(Dir);
}

TempWorkDir::~TempWorkDir()
{
    std::error_code ignored;
    std::filesystem::current_path(Previous, ignored);
    std::filesystem::remove_all(Dir, ignored);
}
