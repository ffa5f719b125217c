#include "settings/ProfileFile.h"

#include "platform/FileError.h"
#include "settings/SettingsError.h"

ProfileFile::ProfileFile(std::string fileName, LockWait wait)
    : FileName(std::move(fileName)), Wait(std::move(wait))
{
}

std::optional<std::string> ProfileFile::read(std::string_view section, std::string_view key)
{
    if (!Image)
        loadImage();
    std::optional<std::string> text = Image->read(section, key);
    if (!text)
        return std::nullopt;
    AnsiValue value = valueToAnsi(Encoding, *text);
    if (value.Problem)
        Problems.push_back(std::string(key) + " değeri " + *value.Problem);
    return std::move(value.Value);
}

// A file that cannot be read reads as empty, so every entry takes its default; the
// operator is told why. Read under the shared lock, so that an update in place by
// another writer is never read half done; a lock held longer than the wait allows is
// not waited out further, as reading never fails, and the operator is told.
void ProfileFile::loadImage()
{
    FileRead file;
    std::string cannotLock;
    {
        FileLock lock(FileName, FileLock::Shared, Wait);
        ReadWhileLocked = lock.state() == FileLock::TimedOut;
        if (lock.state() == FileLock::CannotLock)
            cannotLock = lock.reason();
        file = readWholeFile(FileName);
    }
    if (ReadWhileLocked)
        Problems.push_back("Ayar dosyası " + FileName + " başka bir programda kilitliydi; beklenmeden okundu. O "
                           "program dosyayı tam o sırada değiştiriyorduysa kaydetmeden önce değerleri denetleyin");
    // Why the file cannot be read says more, when it cannot.
    ReadWithoutLock = !cannotLock.empty() && file.Result == FileRead::Read;
    if (ReadWithoutLock)
        Problems.push_back("Ayar dosyası " + FileName + " burada kilitlenemiyor (" + cannotLock +
                           "); kilitsiz okundu. Kilitlenemediği sürece kaydetmeye izin verilmez");
    ProfileText text;
    if (file.Result == FileRead::Read) {
        try {
            text = decodeProfileFile(std::move(file.Bytes));
        }
        catch (const SettingsError& e) {
            file.Result = FileRead::Unreadable;
            file.Reason = e.what();
        }
    }
    if (file.Result == FileRead::Unreadable)
        Problems.push_back("Ayar dosyası " + FileName + " okunamıyor: " + file.Reason +
                           ". Değerler başlangıç değerleriyle okundu; dosya okunabilene dek kaydetmeye izin "
                           "verilmez");
    else if (file.Result == FileRead::Refused)
        Problems.push_back("Ayar dosyası " + FileName + " kullanılmıyor: " + file.Reason +
                           ". Değerler başlangıç değerleriyle okundu; kaydetmeye izin verilmez");
    Encoding = text.Encoding;
    Image = std::make_unique<ProfileImage>(std::move(text.Text));
}

void ProfileFile::write(std::string_view section, std::string_view key, std::string_view value)
{
    checkProfileValue(key, value);
    Pending.push_back({std::string(section), std::string(key), std::string(value)});
}

void ProfileFile::writeForNewFile(std::string_view section, std::string_view key, std::string_view value)
{
    checkProfileValue(key, value);
    NewFileEntries.push_back({std::string(section), std::string(key), std::string(value)});
}

// The bytes of the file as it stands now, which the pending writes are applied to;
// nothing when there is no file.
std::optional<std::string> ProfileFile::readForRewrite() const
{
    FileRead file = readWholeFile(FileName);
    if (file.Result == FileRead::Refused)
        throw unableToWrite(FileName, file.Reason);
    // A file we cannot read cannot be rewritten without losing what it holds.
    if (file.Result == FileRead::Unreadable)
        throw unableToWrite(FileName, "dosya okunamıyor (" + file.Reason +
                                          "); yerine yenisini yazmak içindekileri yok eder");
    if (file.Result == FileRead::Missing)
        return std::nullopt;
    return std::move(file.Bytes);
}

void ProfileFile::lock(std::optional<FileLock>& lock) const
{
    lock.emplace(FileName, FileLock::Exclusive, Wait);
    if (lock->state() == FileLock::TimedOut)
        throw lockedByAnotherProgram(FileName);
    if (lock->state() == FileLock::CannotLock)
        throw unableToWrite(FileName, "dosya burada kilitlenemiyor (" + lock->reason() + "); " + NothingSaved);
}

// False when there is nothing to write.
bool ProfileFile::merge(const std::optional<std::string>& current, NewContent& content) const
{
    if (current && Pending.empty())
        return false; // only the entries of a new file, and there is a file
    // The file's own encoding is kept: the pending values are in the code page and go
    // into the file in whatever encoding its mark says. Only UTF-16 needs its text
    // apart from the bytes; any other file is edited over the bytes as read.
    const ProfileEncoding encoding = current ? profileEncodingOf(*current) : ProfileEncoding::Windows1254;
    std::string_view text;
    if (encoding == ProfileEncoding::Utf16LE) {
        try {
            content.Decoded = decodeProfileFile(*current).Text;
        }
        catch (const SettingsError& e) {
            throw unableToWrite(FileName, e.what());
        }
        text = content.Decoded;
    }
    else if (current) {
        text = std::string_view(*current).substr(profileMark(encoding).size());
    }
    content.Image = std::make_unique<ProfileImage>(text, ProfileImage::Borrowed{});
    ProfileImage& image = *content.Image;
    if (!current) {
        for (const Entry& e : NewFileEntries)
            image.write(e.section, e.key, valueFromAnsi(encoding, e.value));
    }
    for (const Entry& e : Pending)
        image.write(e.section, e.key, valueFromAnsi(encoding, e.value));
    if (encoding == ProfileEncoding::Utf16LE) {
        content.Encoded = encodeProfileFile({encoding, image.bytes()});
        content.Pieces = {content.Encoded};
        return true;
    }
    content.Pieces = image.pieces();
    content.Pieces.insert(content.Pieces.begin(), profileMark(encoding));
    return true;
}

// The first attempt writes and syncs the new content before it takes the lock, and
// under the lock makes sure the file still holds what it merged, which stands for
// having read it there: the transfer program never waits for our disk. A file changed
// meanwhile is merged again with the lock held throughout.
bool ProfileFile::flushOnce(bool firstAttempt)
{
    std::optional<FileLock> held;
    if (!firstAttempt)
        lock(held);
    const std::optional<std::string> current = readForRewrite();
    NewContent merged;
    if (!merge(current, merged))
        return true;
    try {
        ReplacementFile replacement(FileName, merged.Pieces);
        if (firstAttempt) {
            lock(held);
            replacement.removeStrayTemporaryFiles();
        }
        return replacement.replaceIfUnchanged(current);
    }
    catch (const FileError& e) {
        throw unableToWrite(FileName, e.what());
    }
}

void ProfileFile::flush()
{
    if (Pending.empty() && NewFileEntries.empty())
        return;
    bool done = false;
    for (int attempt = 0; attempt < MaxFlushAttempts && !done; ++attempt)
        done = flushOnce(attempt == 0);
    if (!done)
        throw unableToWrite(FileName, "başka bir program dosyayı durmadan değiştirdi; " + NothingSaved);
    Pending.clear();
    NewFileEntries.clear();
    Image.reset(); // a later read sees what is on disk now
}
