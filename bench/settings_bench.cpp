// Load and Save of "VelnorSet.ini" next to the floor for the same bytes: a plain read
// of the file, and an atomic replace of it (temporary file, fsync, rename, folder sync).
//
// Three files: the sixteen-key file the program creates; a ~10 MB file holding 100,000
// entries we don't know in a third section after ours ("big"); and the same entries
// half in each of our sections, before our own entries, so every lookup has to pass
// them ("mixed"). Each Save changes one value, as the operator's would.
//
// The Ratio benchmarks run ours and the floor in turn within one iteration and report
// the ratio of their medians (wall and CPU), so a drift in the machine's speed hits
// both alike. Run once as is and once with the allocator keeping freed memory, e.g.
//   GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824
// as touching fresh memory is what costs most on these machines.

#include "platform/FileSystem.h"
#include "settings/UntSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int UnknownEntries = 100000;

struct BenchFiles {
    std::string Dir;
    std::string Small; // the sixteen keys
    std::string Big;   // the sixteen keys, then the unknown entries in a section of their own
    std::string Mixed; // the unknown entries inside our two sections, before our keys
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
    int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0)
        throw std::runtime_error("cannot sync the folder of " + path);
    ::close(dir);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        throw std::runtime_error("cannot write " + path);
}

std::string unknownEntries(int from, int count)
{
    const std::string filler(80, 'v');
    std::string lines;
    for (int i = from; i < from + count; ++i)
        lines += "UnknownEntry" + std::to_string(100000 + i) + "=" + filler + "\r\n";
    return lines;
}

// The created file with the unknown entries in a third section after ours.
std::string withUnknownSection(const std::string& small)
{
    return small + "[Unknown]\r\n" + unknownEntries(0, UnknownEntries);
}

// The created file with half of the unknown entries right after each section header.
std::string withUnknownEntriesInOurSections(const std::string& small)
{
    std::string mixed;
    int next = 0;
    std::size_t pos = 0;
    while (pos < small.size()) {
        std::size_t end = small.find('\n', pos);
        end = end == std::string::npos ? small.size() : end + 1;
        std::string_view line(small.data() + pos, end - pos);
        mixed.append(line);
        if (line.starts_with("[")) {
            mixed += unknownEntries(next, UnknownEntries / 2);
            next += UnknownEntries / 2;
        }
        pos = end;
    }
    return mixed;
}

BenchFiles makeFiles()
{
    BenchFiles files;
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    files.Dir = pattern;
    for (const char* name : {"small", "big", "mixed"})
        std::filesystem::create_directory(files.Dir + "/" + name);
    files.Small = files.Dir + "/small/VelnorSet.ini";
    files.Big = files.Dir + "/big/VelnorSet.ini";
    files.Mixed = files.Dir + "/mixed/VelnorSet.ini";
    TVelnorSettings created(files.Small); // writes the start values
    const std::string small = readFile(files.Small);
    writeFile(files.Big, withUnknownSection(small));
    writeFile(files.Mixed, withUnknownEntriesInOurSections(small));
    return files;
}

const char* const Names[] = {"small", "big", "mixed"};

const std::string& pathOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 1:
        return Files.Big;
    case 2:
        return Files.Mixed;
    }
    return Files.Small;
}

void setLabel(benchmark::State& state)
{
    const std::string& path = pathOf(state);
    state.SetLabel(std::string(Names[state.range(0)]) + ", " + std::to_string(std::filesystem::file_size(path)) +
                   " bytes");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void load(const std::string& path)
{
    TVelnorSettings settings(path);
    settings.Load();
    benchmark::DoNotOptimize(settings.IncomingFileCounter);
}

// One value changed each time, so every save has something to write.
void saveChanged(TVelnorSettings& settings, int round)
{
    settings.FTPSunucuPort = round % 2 ? "2121" : "21";
    settings.Save();
}

void BM_Load(benchmark::State& state)
{
    for (auto _ : state)
        load(pathOf(state));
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
    int round = 0;
    for (auto _ : state)
        saveChanged(settings, ++round);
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

// ---- ours beside the floor, in turn ----

struct Cost {
    double Wall = 0; // microseconds
    double Cpu = 0;
};

double cpuMicroseconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

Cost measure(const std::function<void()>& action)
{
    const double cpu = cpuMicroseconds();
    const auto wall = std::chrono::steady_clock::now();
    action();
    return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall).count(),
            cpuMicroseconds() - cpu};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs ours and the floor once per iteration, the order turning, and reports both
// medians and their ratios.
void compare(benchmark::State& state, const std::function<void(int)>& ours, const std::function<void()>& floor)
{
    std::vector<double> oursWall, oursCpu, floorWall, floorCpu;
    int round = 0;
    for (auto _ : state) {
        ++round;
        Cost a, b;
        if (round % 2) {
            a = measure([&] { ours(round); });
            b = measure(floor);
        }
        else {
            b = measure(floor);
            a = measure([&] { ours(round); });
        }
        oursWall.push_back(a.Wall);
        oursCpu.push_back(a.Cpu);
        floorWall.push_back(b.Wall);
        floorCpu.push_back(b.Cpu);
    }
    const double ow = median(oursWall), oc = median(oursCpu), fw = median(floorWall), fc = median(floorCpu);
    state.counters["ours_us"] = ow;
    state.counters["floor_us"] = fw;
    state.counters["ratio"] = fw > 0 ? ow / fw : 0;
    state.counters["ours_cpu_us"] = oc;
    state.counters["floor_cpu_us"] = fc;
    state.counters["cpu_ratio"] = fc > 0 ? oc / fc : 0;
    setLabel(state);
}

void BM_LoadRatio(benchmark::State& state)
{
    const std::string& path = pathOf(state);
    compare(
        state, [&](int) { load(path); },
        [&] {
            std::string bytes = readFile(path);
            benchmark::DoNotOptimize(bytes.data());
        });
}

// The floor replaces another file of the same bytes, so each side finds its own file as it left it.
void BM_SaveRatio(benchmark::State& state)
{
    const std::string& path = pathOf(state);
    const std::string floorPath = path + ".copy";
    const std::string bytes = readFile(path);
    writeFile(floorPath, bytes);
    TVelnorSettings settings(path);
    settings.Load();
    compare(
        state, [&](int round) { saveChanged(settings, round); }, [&] { replaceFile(floorPath, bytes); });
}

// range(0): 0 the sixteen-key file, 1 the big one, 2 the mixed one. Real time, as fsync
// waits without using the CPU.
BENCHMARK(BM_Load)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AtomicReplace)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LockAndCheck)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadRatio)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveRatio)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
