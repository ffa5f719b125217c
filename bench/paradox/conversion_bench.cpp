// Converting a Paradox user table of 100,000 users, next to only reading it:
// wall time and peak memory, each measured in a process of its own so one
// measurement's memory does not count in the next.
#include "tests/common/ParadoxFixture.h"
#include "paradox/ParadoxTable.h"
#include "paradox/UserTableConversion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Figures {
    double Seconds = 0;
    double CpuSeconds = 0; // user and system: the machine may be shared, so wall time alone misleads
    long PeakKiB = 0;
};

// Runs `work` in a child process; its wall time and its own peak resident size.
Figures measure(const std::function<void()>& work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        std::exit(1);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        auto start = std::chrono::steady_clock::now();
        work();
        Figures f;
        f.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        f.PeakKiB = usage.ru_maxrss;
        auto seconds = [](timeval t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        f.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        if (::write(pipeFds[1], &f, sizeof f) != sizeof f)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    Figures f;
    bool got = ::read(pipeFds[0], &f, sizeof f) == sizeof f;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "measurement failed\n");
        std::exit(1);
    }
    return f;
}

void report(const char* what, std::vector<Figures> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.Seconds < b.Seconds; });
    const Figures& median = runs[runs.size() / 2];
    std::printf("%-38s %8.3f s %8.3f s %9.1f MiB\n", what, median.Seconds, median.CpuSeconds,
                median.PeakKiB / 1024.0);
}

void putU16(std::string& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

// pxlib writes the header of an empty table; the blocks are laid out here, since
// pxlib rewrites the header after every record and would take minutes for this many.
void writeLargeTable(const fs::path& path, const std::vector<std::vector<std::string>>& rows,
                     const std::vector<int>& lengths)
{
    writeParadoxTable(path, PxTableSpec(userFields(lengths[0], lengths[1], lengths[2]), {}));
    std::string file = fileBytes(path);
    const unsigned recordSize = static_cast<unsigned char>(file[0]) | static_cast<unsigned char>(file[1])
                                                                          << 8;
    const std::size_t headerSize = static_cast<unsigned char>(file[2]) | static_cast<unsigned char>(file[3])
                                                                             << 8;
    const std::size_t blockSize = std::size_t(static_cast<unsigned char>(file[5])) * 1024;
    const std::size_t perBlock = (blockSize - 6) / recordSize;
    const std::size_t blocks = (rows.size() + perBlock - 1) / perBlock;
    file.resize(headerSize + blocks * blockSize, '\0');
    for (std::size_t b = 0; b < blocks; ++b) {
        std::size_t at = headerSize + b * blockSize;
        std::size_t count = std::min(perBlock, rows.size() - b * perBlock);
        putU16(file, at, b + 1 < blocks ? unsigned(b + 2) : 0);
        putU16(file, at + 2, unsigned(b));
        putU16(file, at + 4, unsigned((count - 1) * recordSize));
        for (std::size_t r = 0; r < count; ++r) {
            std::size_t field = at + 6 + r * recordSize;
            for (std::size_t f = 0; f < lengths.size(); ++f) {
                const std::string& v = rows[b * perBlock + r][f];
                file.replace(field, v.size(), v);
                field += std::size_t(lengths[f]);
            }
        }
    }
    putU16(file, 0x06, unsigned(rows.size() & 0xFFFF));
    putU16(file, 0x08, unsigned(rows.size() >> 16));
    for (std::size_t at : {0x0A, 0x0C, 0x10, 0x3A})
        putU16(file, at, unsigned(blocks));
    putU16(file, 0x0E, 1);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
}

// Six-byte records: a key of four letters or digits and one character in each password.
std::string shortKey(int i)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string key(4, '0');
    for (int at = 3; at >= 0; --at, i /= 62)
        key[std::size_t(at)] = digits[i % 62];
    return key;
}

} // namespace

// bench_conversion [USERS [REPEATS [short [KEEP]]]]: "short" makes six-byte records (the three fields
// of 4, 1 and 1 characters) instead of 35, 64 and 35; KEEP also writes the table there, for
// measuring the program itself.
int main(int argc, char** argv)
{
    const int users = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    const bool shortRecords = argc > 3 && std::string(argv[3]) == "short";
    const std::vector<int> lengths = shortRecords ? std::vector<int>{4, 1, 1} : std::vector<int>{35, 64, 35};
    fs::path dir = fs::temp_directory_path() / ("velnor-conversion-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path source = dir / "source.db";

    const std::string password = "\xFE"
                                 "ifre-"; // ş in the table's code page
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(users));
    for (int i = 0; i < users; ++i) {
        std::string n = std::to_string(i);
        if (shortRecords)
            rows.push_back({shortKey(i), "p", "m"});
        else
            rows.push_back({"TR" + std::string(8 - n.size(), '0') + n, password + n, "mesaj-" + n});
    }
    writeLargeTable(source, rows, lengths);
    if (argc > 4)
        fs::copy_file(source, argv[4], fs::copy_options::overwrite_existing);
    rows = {}; // so the measuring processes do not inherit it
    ::malloc_trim(0);
    std::printf("%d users, Paradox table of %.1f MiB; median of %d runs\n", users,
                fs::file_size(source) / 1048576.0, repeats);

    std::printf("%-38s %10s %10s %13s\n", "", "wall", "cpu", "peak memory");
    std::vector<Figures> idle, read, convert;
    for (int r = 0; r < repeats; ++r) {
        idle.push_back(measure([] {}));
        read.push_back(measure([&] {
            ParadoxTable table = readParadoxTable(source.string(), "user.db");
            if (table.rowCount() != static_cast<std::size_t>(users))
                std::exit(1);
        }));
        fs::path target = dir / "user.db";
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        convert.push_back(measure([&] {
            if (convertUserTable(target.string(), "TableUser").Users != static_cast<std::size_t>(users))
                std::exit(1);
        }));
        fs::remove(target);
        fs::remove(dir / "user.db.paradox");
    }
    report("empty process (baseline)", idle);
    report("read the Paradox table alone", read);
    report("convert (read, write, verify, swap)", convert);
    fs::remove_all(dir);
}
