// Loading an archived group's 10,000-line "e" file through the dispatcher's 2048-byte chunked
// reader into event records, against a plain std::getline loop over the same file that keeps
// each line in a std::string.
#include "Modules/CloudWebServices/ArchivedEventsFile.h"
#include "Runtime/Files/FileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kLines = 10000;

std::string MakeArchiveFile()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/vorun-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    EventRecordList events;
    for (int i = 0; i < kLines; ++i)
    {
        const std::string text =
            "{\"type\":\"analytics.custom.v1\",\"msg\":{\"ts\":" + std::to_string(1700000000000 + i) +
            ",\"name\":\"level_done\",\"custom_params\":{\"level\":" + std::to_string(i % 50) +
            ",\"score\":" + std::to_string(i * 7) + "}}}";
        events.push_back(EventRecord::Create(text.data(), text.size(), i % 10 == 0 ? 2u : 0u, 2));
    }
    const EngineString contents = FormatArchivedEvents(events);
    for (EventRecord* record : events)
        record->Release();
    const std::string path = pattern + "/e";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(contents.c_str(), 1, contents.size(), file) != contents.size())
        std::abort();
    std::fclose(file);
    return path;
}

const std::string& ArchivePath()
{
    static const std::string path = MakeArchiveFile();
    return path;
}

void BM_ChunkedReader(benchmark::State& state)
{
    const std::string& path = ArchivePath();
    std::vector<char> buffer(2048);
    for (auto _ : state)
    {
        EventRecordList records;
        if (!ReadArchivedEvents(path.c_str(), buffer.data(), buffer.size(), records) || records.size() != kLines)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.back());
        for (EventRecord* record : records)
            record->Release();
    }
}
BENCHMARK(BM_ChunkedReader)->Unit(benchmark::kMicrosecond);

void BM_GetlineLoop(benchmark::State& state)
{
    const std::string& path = ArchivePath();
    for (auto _ : state)
    {
        std::ifstream file(path, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(file, line))
            lines.push_back(line);
        if (lines.size() != kLines)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(lines.back());
    }
}
BENCHMARK(BM_GetlineLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    CreateFileSystem();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string& path = ArchivePath();
    unlink(path.c_str());
    rmdir(path.substr(0, path.size() - 2).c_str());
    DestroyFileSystem();
    return 0;
}
