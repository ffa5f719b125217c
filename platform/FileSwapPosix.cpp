#include "platform/FileSwap.h"

#include "platform/FileError.h"
#include "platform/PosixFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSwap {

namespace {

constexpr int FreeNameTries = 1000;

std::string numberedName(const std::string& base, int n) { return n == 0 ? base : base + "." + std::to_string(n); }

[[noreturn]] void fail(const std::string& what, int error)
{
    throw FileError(what + ": " + std::strerror(error));
}

} // namespace

struct SiblingTempFile::Parts {
    explicit Parts(std::string pattern) : File(std::move(pattern)) {}
    posix::TempFile File;
};

SiblingTempFile::SiblingTempFile(const std::string& target)
    : Impl(std::make_unique<Parts>(target + ".converting-XXXXXX"))
{
    if (!Impl->File.valid())
        fail(posix::directoryOf(target) + " dizininde geçici dosya açılamadı", Impl->File.error());
    Impl->File.close();
}

SiblingTempFile::~SiblingTempFile() = default;

const std::string& SiblingTempFile::path() const { return Impl->File.path(); }

void SiblingTempFile::release() { Impl->File.release(); }

FileStamp stampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        fail(path, errno);
    return {st.st_dev, st.st_ino, static_cast<std::uintmax_t>(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool isSymbolicLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void syncFile(const std::string& path)
{
    if (int error = posix::syncFile(path))
        fail(path + " diske yazılamadı", error);
}

void syncDirectoryOf(const std::string& path)
{
    std::string dir = posix::directoryOf(path);
    if (int error = posix::syncDirectory(dir))
        fail(dir + " dizini diske yazılamadı", error);
}

void copyOwnerAndMode(const std::string& model, const std::string& file)
{
    struct stat want {
    }, have{};
    if (::stat(model.c_str(), &want) != 0)
        fail(model, errno);
    if (::stat(file.c_str(), &have) != 0)
        fail(file, errno);
    if ((want.st_uid != have.st_uid || want.st_gid != have.st_gid) &&
        ::chown(file.c_str(), want.st_uid, want.st_gid) != 0) {
        if (errno != EPERM)
            fail(model + " dosyasının sahibi yeni tabloya verilemedi", errno);
        throw FileError(model + " başka bir kullanıcıya ait ve yeni tablo ona verilemiyor; dönüştürmeyi "
                                "dosyanın sahibi ya da yönetici yapmalı.");
    }
    if (::chmod(file.c_str(), want.st_mode & 07777) != 0)
        fail(model + " dosyasının izinleri yeni tabloya verilemedi", errno);
}

std::string linkUnderFreeName(const std::string& original, const std::string& base)
{
    for (int n = 0; n < FreeNameTries; ++n) {
        std::string name = numberedName(base, n);
        if (::link(original.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            fail(original + " " + name + " adıyla saklanamadı", errno);
    }
    fail(original + " saklanamadı: " + base + " adlarının hepsi kullanılıyor", EEXIST);
}

std::string firstFreeName(const std::string& base)
{
    for (int n = 0; n < FreeNameTries; ++n) {
        std::string name = numberedName(base, n);
        struct stat st {
        };
        // A dangling link takes its name as surely as a file.
        if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT)
            return name;
    }
    return base;
}

void moveOver(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail(to + " yerine yeni tablo konamadı", errno);
}

void removeSecondName(const std::string& path, const std::string& samePath) noexcept
{
    struct stat a {
    }, b{};
    if (::stat(path.c_str(), &a) == 0 && ::stat(samePath.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        ::unlink(path.c_str());
}

} // namespace FileSwap
