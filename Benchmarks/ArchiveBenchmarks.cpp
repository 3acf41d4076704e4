// Reading a 64 MiB node through the archive file system against the direct calls that read the
// same bytes: LZ4 blocks decoded with liblz4 straight from pread input, and a stored node read
// with one pread. The archives live in a temporary folder (in the page cache after the first
// pass), so the figures compare the layers, not the disk.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Tools/DataWriter/ArchiveWriter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <lz4.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Writes one node into two archives, one with LZ4 blocks and one stored, mounts both under
// "bench:" and times reading the node back. SetUpArchives creates the shared g_Archives, which
// holds the paths, the mounted file system and the destination buffer that the benchmarks
// overwrite in turn. The file system benchmarks go through FileAccessor, while their peers take
// block sizes or a file range from the mounted archives and call pread themselves.
// TearDownArchives unmounts before it deletes the file system and the files.
constexpr size_t kNodeSize = 64u << 20;
// The node fills 512 blocks of this size. The 64 KiB benchmark depends on it being larger than one
// read.
constexpr uint32_t kBlockSize = 128u << 10;

struct BenchmarkArchives
{
    std::string folder;
    std::string lz4Path;
    std::string storedPath;
    ArchiveFileSystem* fileSystem = nullptr;
    std::vector<uint8_t> destination;
};
// Null until SetUpArchives runs. The benchmarks use it without a test, so they may run only
// between a successful setup and the teardown.
BenchmarkArchives* g_Archives = nullptr;

bool WriteFile(const std::string& path, const ByteVector& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, because buffered bytes may fail to reach the file only at that point.
    return std::fclose(file) == 0 && written;
}

bool SetUpArchives()
{
    char pattern[] = "/tmp/vorun-archive-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    g_Archives = new BenchmarkArchives();
    g_Archives->folder = pattern;
    g_Archives->lz4Path = g_Archives->folder + "/lz4.vorun3d";
    g_Archives->storedPath = g_Archives->folder + "/stored.vorun3d";
    // Both archives are written from the same nodes, so the LZ4 and stored figures cover identical
    // content.
    const std::vector<ArchiveWriterNode> nodes = {{"node", MakeCompressibleBytesForTests(kNodeSize, 7)}};
    ArchiveWriterOptions lz4;
    // Selects the LZ4 blocks that BM_DirectLz4Blocks decodes with liblz4. The stored archive
    // leaves this option at its default.
    lz4.blockCompression = 2;
    lz4.blockSize = kBlockSize;
    ArchiveWriterOptions stored;
    stored.blockSize = kBlockSize;
    if (!WriteFile(g_Archives->lz4Path, WriteArchive(nodes, lz4)) ||
        !WriteFile(g_Archives->storedPath, WriteArchive(nodes, stored)))
        return false;
    g_Archives->fileSystem = new ArchiveFileSystem(kMemFile, "bench:");
    // Sized once here, so no benchmark allocates it while being timed. It holds exactly one node,
    // the archives' whole content.
    g_Archives->destination.resize(kNodeSize);
    // The LZ4 archive must be mounted first, since BM_DirectLz4Blocks takes reader 0 to be its
    // reader. The prefixes form the paths the benchmarks open: "lz4/" and the node's name give
    // "bench:/lz4/node".
    return g_Archives->fileSystem->MountArchive(g_Archives->lz4Path.c_str(), "lz4/") &&
           g_Archives->fileSystem->MountArchive(g_Archives->storedPath.c_str(), "stored/") &&
           GetFileSystem().Mount(g_Archives->fileSystem);
}

void TearDownArchives()
{
    // The global file system was given this pointer by Mount, so it has to let go before the
    // object is deleted.
    GetFileSystem().Unmount(g_Archives->fileSystem);
    delete g_Archives->fileSystem;
    std::remove(g_Archives->lz4Path.c_str());
    std::remove(g_Archives->storedPath.c_str());
    // rmdir removes only an empty folder, so both archives have to be gone by now.
    rmdir(g_Archives->folder.c_str());
    delete g_Archives;
}

// Opens the node anew in each iteration, so the cost of opening is part of the figure. The whole
// node is asked for in one read, and a short count is treated as a failure just like an error.
void ReadNodeThroughTheFileSystem(benchmark::State& state, const char* path)
{
    for (auto _ : state)
    {
        FileAccessor file;
        uint64_t got = 0;
        if (!file.OpenPath(path, kFilePermissionRead) || !file.Read(kNodeSize, g_Archives->destination.data(), got) ||
            got != kNodeSize)
        {
            state.SkipWithError("the node did not read back");
            return;
        }
        benchmark::DoNotOptimize(g_Archives->destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kNodeSize));
}

void BM_ArchiveReadLz4Node(benchmark::State& state) { ReadNodeThroughTheFileSystem(state, "bench:/lz4/node"); }

// Reads smaller than a block go through the block cache: each block is decoded once into it and
// copied out piece by piece.
void BM_ArchiveReadLz4NodeIn64KiBReads(benchmark::State& state)
{
    constexpr uint64_t kReadSize = 64u << 10;
    for (auto _ : state)
    {
        FileAccessor file;
        if (!file.OpenPath("bench:/lz4/node", kFilePermissionRead))
        {
            state.SkipWithError("the node did not open");
            return;
        }
        // The node is an exact multiple of the read size, 1024 reads with two to a block, so even
        // the last read must return the full 64 KiB. A read size that doesn't divide the node
        // would fail the check below.
        for (uint64_t done = 0; done < kNodeSize; done += kReadSize)
        {
            uint64_t got = 0;
            if (!file.Read(kReadSize, g_Archives->destination.data() + done, got) || got != kReadSize)
            {
                state.SkipWithError("the node did not read back");
                return;
            }
        }
        benchmark::DoNotOptimize(g_Archives->destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kNodeSize));
}

// The same blocks, read and decoded by hand: pread of each block's stored bytes, then liblz4.
void BM_DirectLz4Blocks(benchmark::State& state)
{
    const ArchiveStorageReader& reader = *g_Archives->fileSystem->GetMountedReaders()[0];
    const int descriptor = open(g_Archives->lz4Path.c_str(), O_RDONLY);
    // Room for the largest output LZ4 can make of one full block: 131072 + 131072 / 255 + 16 =
    // 131602 bytes. The buffer is reused for every block.
    std::vector<char> input(LZ4_compressBound(kBlockSize));
    for (auto _ : state)
    {
        // Two running offsets: stored walks the file by compressed sizes, produced walks the
        // destination by uncompressed sizes. The blocks lie one after another from the data start,
        // so no table of positions is needed.
        uint64_t stored = reader.GetDataStart();
        uint64_t produced = 0;
        for (const ArchiveStorageBlock& block : reader.GetBlocks())
        {
            if (pread(descriptor, input.data(), block.compressedSize, static_cast<off_t>(stored)) !=
                static_cast<ssize_t>(block.compressedSize))
            {
                state.SkipWithError("pread failed");
                return;
            }
            const int decoded =
                LZ4_decompress_safe(input.data(), reinterpret_cast<char*>(g_Archives->destination.data()) + produced,
                                    int(block.compressedSize), int(block.uncompressedSize));
            // liblz4 returns the number of bytes it produced, or a negative value for malformed
            // input, so this one comparison catches both a short block and an error.
            if (decoded != int(block.uncompressedSize))
            {
                state.SkipWithError("decoding failed");
                return;
            }
            stored += block.compressedSize;
            produced += block.uncompressedSize;
        }
        benchmark::DoNotOptimize(g_Archives->destination.data());
    }
    close(descriptor);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kNodeSize));
}

void BM_ArchiveReadStoredNode(benchmark::State& state) { ReadNodeThroughTheFileSystem(state, "bench:/stored/node"); }

// The same bytes with one pread at the node's place in the file.
void BM_PreadStoredNode(benchmark::State& state)
{
    FileSystemEntry entry("bench:/stored/node");
    EngineString path;
    uint64_t offset = 0, size = 0;
    // Asks the file system where the node's bytes lie in a real file. This works for the stored
    // node because its bytes are there unchanged; the size test makes sure the range covers the
    // whole node.
    if (!entry.GetUnderlyingFile(path, offset, size) || size != kNodeSize)
    {
        state.SkipWithError("no underlying range");
        return;
    }
    const int descriptor = open(path.c_str(), O_RDONLY);
    for (auto _ : state)
    {
        size_t done = 0;
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped. Zero
        // means the file ended early and is treated as a failure, as otherwise the loop would
        // never finish.
        while (done < kNodeSize)
        {
            const ssize_t got = pread(descriptor, g_Archives->destination.data() + done, kNodeSize - done,
                                      static_cast<off_t>(offset + done));
            if (got <= 0)
            {
                state.SkipWithError("pread failed");
                return;
            }
            done += static_cast<size_t>(got);
        }
        benchmark::DoNotOptimize(g_Archives->destination.data());
    }
    close(descriptor);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kNodeSize));
}

// Peers side by side, each pair repeated so that their medians can be compared.
BENCHMARK(BM_ArchiveReadLz4Node)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DirectLz4Blocks)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ArchiveReadLz4NodeIn64KiBReads)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ArchiveReadStoredNode)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PreadStoredNode)->Unit(benchmark::kMillisecond)->Repetitions(5);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInRuntime(argc, argv,
                                  {[]
                                   {
                                       // The message is printed for any setup failure, including a
                                       // failed mount.
                                       if (SetUpArchives())
                                           return true;
                                       std::fprintf(stderr, "could not write the benchmark archives\n");
                                       return false;
                                   },
                                   [] { TearDownArchives(); }});
}
