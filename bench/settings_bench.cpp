// Load and Save of "VelnorSet.ini" next to the floor for the same bytes: a plain read
// of the file, and an atomic replace of it (temporary file, fsync, rename).
//
// Two files: the sixteen-key file the program creates, and a ~10 MB file holding
// 100,000 entries we don't know beside our keys, half in each of our sections and all
// before our own entries, so every lookup has to pass them.

#include "platform/FileSystem.h"
#include "settings/UntSettings.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int UnknownEntries = 100000;

struct BenchFiles {
    std::string Dir;
    std::string Small; // the sixteen keys
    std::string Big;   // the sixteen keys and the unknown entries
};

BenchFiles Files;

std::string readFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

// The floor for Save: what any crash-safe rewrite of these bytes has to do.
void replaceFile(const std::string& path, const std::string& bytes)
{
    std::string temp = path + ".floor";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + temp);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot write " + temp);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot replace " + path);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

// The created file with half of the unknown entries right after each section header.
std::string withUnknownEntries(const std::string& small)
{
    const std::string filler(80, 'v');
    std::string big;
    big.reserve(small.size() + std::size_t{UnknownEntries} * 100);
    int next = 0;
    std::size_t pos = 0;
    while (pos < small.size()) {
        std::size_t end = small.find('\n', pos);
        end = end == std::string::npos ? small.size() : end + 1;
        std::string_view line(small.data() + pos, end - pos);
        big.append(line);
        if (line.starts_with("[")) {
            for (int i = 0; i < UnknownEntries / 2; ++i, ++next)
                big += "UnknownEntry" + std::to_string(100000 + next) + "=" + filler + "\r\n";
        }
        pos = end;
    }
    return big;
}

BenchFiles makeFiles()
{
    BenchFiles files;
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    files.Dir = pattern;
    files.Small = files.Dir + "/small/VelnorSet.ini";
    files.Big = files.Dir + "/big/VelnorSet.ini";
    std::filesystem::create_directory(files.Dir + "/small");
    std::filesystem::create_directory(files.Dir + "/big");
    TVelnorSettings created(files.Small); // writes the start values
    writeFile(files.Big, withUnknownEntries(readFile(files.Small)));
    return files;
}

const std::string& pathOf(const benchmark::State& state) { return state.range(0) ? Files.Big : Files.Small; }

void setLabel(benchmark::State& state)
{
    const std::string& path = pathOf(state);
    state.SetLabel(std::string(state.range(0) ? "big" : "small") + ", " +
                   std::to_string(std::filesystem::file_size(path)) + " bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_Load(benchmark::State& state)
{
    for (auto _ : state) {
        TVelnorSettings settings(pathOf(state));
        settings.Load();
        benchmark::DoNotOptimize(settings.IncomingFileCounter);
    }
    setLabel(state);
}

void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        std::string bytes = readFile(pathOf(state));
        benchmark::DoNotOptimize(bytes.data());
    }
    setLabel(state);
}

void BM_Save(benchmark::State& state)
{
    TVelnorSettings settings(pathOf(state));
    settings.Load();
    for (auto _ : state)
        settings.Save(); // the same values each time: the file keeps its bytes
    setLabel(state);
}

void BM_AtomicReplace(benchmark::State& state)
{
    const std::string bytes = readFile(pathOf(state));
    for (auto _ : state)
        replaceFile(pathOf(state), bytes);
    setLabel(state);
}

// What a save adds for sharing the file: the writers' lock taken and let go, and the
// check that the file still holds what was merged (read again, compared).
void BM_LockAndCheck(benchmark::State& state)
{
    const std::string expected = readFile(pathOf(state));
    for (auto _ : state) {
        FileLock lock(pathOf(state), FileLock::Exclusive);
        FileRead now = readWholeFile(pathOf(state));
        bool same = now.Result == FileRead::Read && now.Bytes == expected;
        benchmark::DoNotOptimize(same);
    }
    setLabel(state);
}

// range(0): 0 the sixteen-key file, 1 the big one. Real time, as fsync waits without using the CPU.
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicReplace)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockAndCheck)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Files = makeFiles();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(Files.Dir, ec);
    return 0;
}
