// The main window beside a busy transfer program, on the offscreen platform:
//
//   bench_follow [seconds]
//
// 1. lag: a writer keeping the README's lock convention replaces the settings file by a
//    rename 70 times a second; every 2 ms the counter box is compared with the file, and
//    the longest time the box showed a value older than the file's is printed.
// 2. stall: a writer keeps the lock and updates the file in place once a second; the
//    longest gap between two turns of a 1 ms timer on the window's thread is printed,
//    beside the same without a writer (what the machine's load alone costs), and how long
//    the window took to be made in each case.
// Writers run on their own thread, as another process would, so they never wait for ours.
#include "app/forms/formAyarMain.h"
#include "app/program/Boxes.h"
#include "settings/UntSettings.h"
#include "site/SiteFiles.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string fileText(int counter)
{
    return "[Settings]\r\nAlinacakDizin=inbox/\r\n[Message]\r\nMessageCounter=" + std::to_string(counter) +
           "\r\nOutgoingFileCounter=101\r\nIncomingFileCounter=101\r\n";
}

void writeAll(int fd, const std::string& bytes)
{
    if (::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        std::perror("write");
}

// An exclusive lock on the file now at path, as the README asks of a writer.
int lockedFile(const std::string& path)
{
    for (;;) {
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat byFd {
        }, byPath{};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &byFd) == 0 && ::stat(path.c_str(), &byPath) == 0 &&
            byFd.st_ino == byPath.st_ino)
            return fd;
        ::close(fd);
    }
}

// Each value is written to a file beside, then renamed over the settings file under its lock.
void renamingWriter(const std::string& path, std::atomic<bool>& stop, std::atomic<int>& counter)
{
    const std::string beside = path + ".writer";
    while (!stop) {
        int fd = lockedFile(path);
        int next = counter + 1;
        int out = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        writeAll(out, fileText(next));
        ::close(out);
        ::rename(beside.c_str(), path.c_str());
        counter = next;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 70));
    }
}

void holdingWriter(const std::string& path, std::atomic<bool>& stop, std::atomic<bool>& holding,
                   int firstCounter)
{
    int fd = lockedFile(path);
    holding = true;
    for (int counter = firstCounter; !stop; ++counter) {
        writeAll(fd, fileText(counter));
        for (int i = 0; i < 100 && !stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
}

// Runs the event loop for the given time, calling tick every intervalMs.
void runFor(int ms, int intervalMs, const std::function<void()>& tick)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start(intervalMs);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double lagSeconds(const QString& settingsPath, int seconds)
{
    TfrmAyarMain window(SiteFiles{settingsPath.toStdString(), UserTableName});
    window.show();
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("EditMessageCounter"));
    if (!box) {
        window.findChild<QTabWidget*>()->setCurrentIndex(2);
        box = window.findChild<QLineEdit*>(QStringLiteral("EditMessageCounter"));
    }
    std::atomic<bool> stop = false;
    std::atomic<int> counter = 10000;
    std::map<int, Clock::time_point> written; // when the file first was seen past each value
    std::thread writer(renamingWriter, settingsPath.toStdString(), std::ref(stop), std::ref(counter));
    Clock::duration longest{};
    runFor(seconds * 1000, 2, [&] {
        const auto now = Clock::now();
        const int inFile = counter;
        written.try_emplace(inFile, now);
        const int shown = box->text().toInt();
        auto newer = written.upper_bound(shown); // the first value the box has not caught up with
        if (newer != written.end() && newer->first <= inFile)
            longest = std::max(longest, now - newer->second);
    });
    stop = true;
    writer.join();
    return std::chrono::duration<double>(longest).count();
}

// The longest stall of the window's thread, and how long the window took to be made.
std::pair<double, double> stallSeconds(const QString& settingsPath, int seconds, bool withWriter)
{
    std::atomic<bool> stop = false, holding = false;
    std::thread writer;
    if (withWriter) {
        writer = std::thread(holdingWriter, settingsPath.toStdString(), std::ref(stop), std::ref(holding), 20000);
        while (!holding)
            std::this_thread::yield();
    }
    const auto made = Clock::now();
    TfrmAyarMain window(SiteFiles{settingsPath.toStdString(), UserTableName});
    window.show();
    auto last = Clock::now();
    const double making = std::chrono::duration<double>(last - made).count();
    Clock::duration longest{};
    runFor(seconds * 1000, 1, [&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    stop = true;
    if (writer.joinable())
        writer.join();
    return {std::chrono::duration<double>(longest).count(), making};
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    QTemporaryDir dir;
    QDir::setCurrent(dir.path()); // no user.db: the users page stays empty
    Boxes::setHandler([](const Boxes::Shown&) { return false; });
    const QString settingsPath = dir.filePath(QStringLiteral("VelnorSet.ini"));
    { TVelnorSettings create(settingsPath.toStdString()); }

    std::printf("counter box behind the file, 70 renames a second: longest %.3f s\n",
                lagSeconds(settingsPath, seconds));
    auto [heldStall, heldStart] = stallSeconds(settingsPath, seconds, true);
    auto [freeStall, freeStart] = stallSeconds(settingsPath, seconds, false);
    std::printf("lock kept by a writer that updates the file each second: window made in %.3f s, "
                "longest stall of its thread %.3f s\n",
                heldStart, heldStall);
    std::printf("no writer:                                               window made in %.3f s, "
                "longest stall of its thread %.3f s\n",
                freeStart, freeStall);
    return 0;
}
