#include "ProfileFile.h"

#include "FileSystem.h"
#include "SettingsError.h"

ProfileFile::ProfileFile(std::string fileName) : FileName(std::move(fileName)) {}

std::optional<std::string> ProfileFile::read(std::string_view section, std::string_view key)
{
    if (!Image)
        loadImage();
    return Image->read(section, key);
}

// A file that cannot be read reads as empty, so every entry takes its default; the
// operator is told why.
void ProfileFile::loadImage()
{
    FileRead file = ReadWholeFile(FileName);
    if (file.Result == FileRead::Unreadable)
        Problems.push_back("The settings file " + FileName + " cannot be read: " + file.Reason +
                           ". Its entries read as their start values, and saving is refused until it can be "
                           "read");
    else if (file.Result == FileRead::Refused)
        Problems.push_back("The settings file " + FileName + " is not used: " + file.Reason +
                           ". Its entries read as their start values, and saving is refused");
    Image =
        std::make_unique<ProfileImage>(file.Result == FileRead::Read ? std::move(file.Bytes) : std::string());
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    CheckProfileValue(key, value);
    Pending.push_back({std::string(section), std::string(key), std::string(value)});
}

// The bytes of the file as it stands now, which the pending writes are applied to.
std::string ProfileFile::readForRewrite() const
{
    FileRead file = ReadWholeFile(FileName);
    if (file.Result == FileRead::Refused)
        throw UnableToWrite(FileName, file.Reason);
    // A file we cannot read cannot be rewritten without losing what it holds.
    if (file.Result == FileRead::Unreadable)
        throw UnableToWrite(FileName, "It cannot be read (" + file.Reason +
                                          "), and replacing it would lose what it holds");
    return std::move(file.Bytes);
}

void ProfileFile::flush()
{
    if (Pending.empty())
        return;
    ProfileImage image(readForRewrite());
    for (const Entry& e : Pending)
        image.write(e.section, e.key, e.value);
    ReplaceFileAtomically(FileName, image.bytes());
    Pending.clear();
    Image.reset(); // a later read sees what is on disk now
}
