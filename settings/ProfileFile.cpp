#include "ProfileFile.h"

#include "FileSystem.h"
#include "SettingsError.h"

ProfileFile::ProfileFile(std::string fileName) : FileName(std::move(fileName)) {}

std::optional<std::string> ProfileFile::read(std::string_view section, std::string_view key)
{
    if (!Image)
        loadImage();
    std::optional<std::string> text = Image->read(section, key);
    if (!text)
        return std::nullopt;
    AnsiValue value = ValueToAnsi(Encoding, *text);
    if (value.Problem)
        Problems.push_back("The value of " + std::string(key) + " " + *value.Problem);
    return std::move(value.Value);
}

// A file that cannot be read reads as empty, so every entry takes its default; the
// operator is told why.
void ProfileFile::loadImage()
{
    FileRead file = ReadWholeFile(FileName);
    ProfileText text;
    if (file.Result == FileRead::Read) {
        try {
            text = DecodeProfileFile(std::move(file.Bytes));
        }
        catch (const SettingsError& e) {
            file.Result = FileRead::Unreadable;
            file.Reason = e.what();
        }
    }
    if (file.Result == FileRead::Unreadable)
        Problems.push_back("The settings file " + FileName + " cannot be read: " + file.Reason +
                           ". Its entries read as their start values, and saving is refused until it can be "
                           "read");
    else if (file.Result == FileRead::Refused)
        Problems.push_back("The settings file " + FileName + " is not used: " + file.Reason +
                           ". Its entries read as their start values, and saving is refused");
    Encoding = text.Encoding;
    Image = std::make_unique<ProfileImage>(std::move(text.Text));
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    CheckProfileValue(key, value);
    Pending.push_back({std::string(section), std::string(key), std::string(value)});
}

// The file as it stands now, which the pending writes are applied to.
ProfileText ProfileFile::readForRewrite() const
{
    FileRead file = ReadWholeFile(FileName);
    if (file.Result == FileRead::Refused)
        throw UnableToWrite(FileName, file.Reason);
    // A file we cannot read cannot be rewritten without losing what it holds.
    if (file.Result == FileRead::Unreadable)
        throw UnableToWrite(FileName, "It cannot be read (" + file.Reason +
                                          "), and replacing it would lose what it holds");
    try {
        return DecodeProfileFile(std::move(file.Bytes));
    }
    catch (const SettingsError& e) {
        throw UnableToWrite(FileName, e.what());
    }
}

void ProfileFile::flush()
{
    if (Pending.empty())
        return;
    ProfileText file = readForRewrite();
    ProfileImage image(std::move(file.Text));
    for (const Entry& e : Pending)
        image.write(e.section, e.key, ValueFromAnsi(file.Encoding, e.value));
    file.Text = image.bytes();
    ReplaceFileAtomically(FileName, EncodeProfileFile(file));
    Pending.clear();
    Image.reset(); // a later read sees what is on disk now
}
