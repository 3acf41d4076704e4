// Arbitrary bytes as a movie file: the asset either refuses it or loads a header whose frames fit
// the file exactly, and the reader then gives every frame, each of the header's pixel size, and
// then ends; the header read from memory agrees with the asset's.
#include "Fuzz/FuzzCheck.h"
#include "Platform/AVFoundation/AVAsset.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/vorun-fuzz-movie-" + std::to_string(getpid()) + ".vmov";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    std::fclose(file);

    AVMovieHeader inMemory;
    std::string memoryError;
    const bool parsed = ParseAVMovieHeader(data, size, size, inMemory, memoryError);

    AVURLAsset asset("file://" + path);
    asset.LoadValuesAsynchronously({kAVAssetTracksKey}, nullptr);
    asset.WaitUntilLoaded();
    const bool loaded = asset.StatusOfValue(kAVAssetTracksKey) == AVKeyValueStatusLoaded;
    FUZZ_CHECK(loaded == parsed);
    if (!loaded)
    {
        FUZZ_CHECK(!asset.LoadError().empty());
        std::remove(path.c_str());
        return 0;
    }
    const AVMovieHeader header = asset.Header();
    FUZZ_CHECK(header.width == inMemory.width && header.height == inMemory.height &&
               header.frameCount == inMemory.frameCount);
    FUZZ_CHECK(kAVMovieHeaderSize + uint64_t{header.frameCount} * AVMovieFrameRecordSize(header) == size);

    AVAssetReader reader(asset);
    FUZZ_CHECK(reader.StartReading());
    AVMovieFrame frame;
    uint32_t frames = 0;
    while (reader.CopyNextFrame(frame))
    {
        FUZZ_CHECK(frame.bgra.size() == uint64_t{header.width} * header.height * 4);
        ++frames;
    }
    // A time that is not a number stops the reading early, as a failure.
    FUZZ_CHECK(reader.Status() == AVAssetReaderStatusCompleted ? frames == header.frameCount
                                                               : reader.Status() == AVAssetReaderStatusFailed);
    std::remove(path.c_str());
    return 0;
}
