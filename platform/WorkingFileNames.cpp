/*
 * Builds and recognises the names of working files. Making and checking a name share one prefix
 * function and one alphabet, so a change to either also changes which leftovers are recognised.
 */
#include "platform/WorkingFileNames.h"

#include <algorithm>
#include <random>

namespace {

constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::string workingNamePrefix(WorkingFile kind, std::string_view fileName)
{
    // A tag no editor or backup tool uses; a save's is hidden, as its file is short-lived.
    if (kind == WorkingFile::Saving)
        return "." + std::string(fileName) + ".saving-";
    return std::string(fileName) + ".converting-";
}

std::string newWorkingName(WorkingFile kind, std::string_view fileName)
{
    std::random_device source;
    std::string name = workingNamePrefix(kind, fileName);
    for (std::size_t i = 0; i < WorkingNameRandomLength; ++i)
        name += Letters[source() % Letters.size()];
    return name;
}

bool isWorkingName(std::string_view name, WorkingFile kind, std::string_view fileName)
{
    const std::string prefix = workingNamePrefix(kind, fileName);
    // The exact length is checked first: for "a.db" being converted, the prefix has 16 characters,
    // so only names of 22 can match. This also makes sure that six characters remain after the
    // prefix is cut.
    if (name.size() != prefix.size() + WorkingNameRandomLength || !name.starts_with(prefix))
        return false;
    name.remove_prefix(prefix.size());
    return std::all_of(name.begin(), name.end(), [](char c) { return Letters.find(c) != std::string_view::npos; });
}
