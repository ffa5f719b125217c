#include "ProfileFile.h"

#include "FileSystem.h"
#include "SettingsError.h"

ProfileFile::ProfileFile(std::string fileName) : FileName(std::move(fileName)) {}

std::optional<std::string> ProfileFile::read(std::string_view section, std::string_view key)
{
    if (!Image) {
        std::string bytes;
        if (!ReadWholeFile(FileName, bytes))
            bytes.clear();
        Image = std::make_unique<ProfileImage>(std::move(bytes));
    }
    return Image->read(section, key);
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    CheckProfileValue(key, value);
    Pending.push_back({std::string(section), std::string(key), std::string(value)});
}

void ProfileFile::flush()
{
    if (Pending.empty())
        return;
    std::string current;
    // A file we cannot read cannot be rewritten without losing what it holds.
    if (!ReadWholeFile(FileName, current) && FileExists(FileName))
        throw UnableToWrite(FileName);
    ProfileImage image(std::move(current));
    for (const Entry& e : Pending)
        image.write(e.section, e.key, e.value);
    ReplaceFileAtomically(FileName, image.bytes());
    Pending.clear();
    Image.reset(); // a later read sees what is on disk now
}
