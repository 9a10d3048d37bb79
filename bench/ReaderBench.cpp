// Reading a program file whose one line is far longer than the table keeps:
// the reader against a plain read of the same cached file (what cat does),
// in bytes per second. The file is made once in $TMPDIR (or /tmp).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/ProgramFile.h"

namespace {

using namespace sekiran;

constexpr std::size_t LineBytes = std::size_t{256} << 20;

class LongLineFile {
public:
    LongLineFile()
    {
        const char* base = std::getenv("TMPDIR");
        path_ =
            std::string(base && *base ? base : "/tmp") + "/sekiran-reader-bench-" + std::to_string(getpid()) + ".sek";
        std::ofstream out(path_, std::ios::binary);
        out << "I\t1\t";
        const std::string chunk(1 << 20, 'x');
        for (std::size_t written = 0; written < LineBytes; written += chunk.size())
            out << chunk;
        out << "\r\n";
    }
    ~LongLineFile() { unlink(path_.c_str()); }
    const std::string& Path() const { return path_; }
    std::size_t Size() const { return LineBytes + 6; }

private:
    std::string path_;
};

const LongLineFile& File()
{
    static const LongLineFile file;
    return file;
}

void BM_PlainRead(benchmark::State& state)
{
    std::vector<char> buffer(std::size_t{1} << 17);  // cat's buffer
    for (auto _ : state) {
        const int fd = open(File().Path().c_str(), O_RDONLY);
        while (read(fd, buffer.data(), buffer.size()) > 0)
            benchmark::DoNotOptimize(buffer.data());
        close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * File().Size()));
}

void BM_LoadProgram(benchmark::State& state)
{
    for (auto _ : state) {
        ProgramTable program;
        LoadProgram(program, File().Path());
        benchmark::DoNotOptimize(program);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * File().Size()));
}

}  // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProgram)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
