// Arbitrary bytes as a movie file: the asset either refuses it or loads a header whose frames and
// audio tracks fit the file exactly, the reader then gives every frame, each of the header's pixel
// size, and then ends, and every audio track reads whole; the header read from memory agrees with
// the asset's.
#include "Fuzz/FuzzCheck.h"
#include "Platform/AVFoundation/AVAsset.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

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
    FUZZ_CHECK(header.audioTracks.size() == inMemory.audioTracks.size());
    FUZZ_CHECK(AVMovieFileSize(header) == size);
    FUZZ_CHECK(asset.Tracks().size() == 1 + header.audioTracks.size());
    std::vector<float> samples;
    for (uint32_t track = 0; track < header.audioTracks.size(); ++track)
    {
        const AVMovieAudioTrack& audio = header.audioTracks[track];
        FUZZ_CHECK(audio.channels != 0 && audio.channels <= kMaxAVMovieAudioChannels && audio.language.size() <= 3);
        samples.resize(size_t{4096} * audio.channels);
        uint32_t read = 0;
        while (read < audio.frameCount)
        {
            const uint32_t got = asset.ReadAudio(track, read, 4096, samples.data());
            FUZZ_CHECK(got == std::min<uint32_t>(4096, audio.frameCount - read));
            read += got;
        }
        FUZZ_CHECK(asset.ReadAudio(track, read, 1, samples.data()) == 0);
    }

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
