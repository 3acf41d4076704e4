#pragma once
// A movie asset by its URL and the reader of its frames. File URLs ("file://" and a path) of our
// movie file (`AVMovieFile.h`) load; a streaming URL loads only when the stream source set names
// a movie file of ours for it (this host streams nothing from the network); a URL of another
// scheme loads through the asset's resource loader when it has a delegate. The keys load asynchronously on a thread of
// the asset's own: the completion runs there once every asked key is loaded or failed, and the values' statuses may be
// asked from any thread meanwhile. Once loaded the asset has a video track and one track per audio track of the file,
// and its bytes can be read from any thread. The reader gives the frames of a file URL in time order. The asset waits
// for its loading thread when destroyed.
#include "Platform/AVFoundation/AVAssetResourceLoader.h"
#include "Platform/AVFoundation/AVMovieFile.h"
#include "Platform/CoreMedia/CMTime.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum AVKeyValueStatus : int32_t
{
    AVKeyValueStatusUnknown = 0,
    AVKeyValueStatusLoading = 1,
    AVKeyValueStatusLoaded = 2,
    AVKeyValueStatusFailed = 3,
    AVKeyValueStatusCancelled = 4,
};

// The keys an asset loads: "tracks", "playable" and "duration"; any other fails.
inline constexpr const char* kAVAssetTracksKey = "tracks";
inline constexpr const char* kAVAssetPlayableKey = "playable";
inline constexpr const char* kAVAssetDurationKey = "duration";

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";
// 'BGRA' and 'lpcm'.
inline constexpr uint32_t kAVMovieVideoSubType = 0x42475241;
inline constexpr uint32_t kAVMovieAudioSubType = 0x6c70636d;
// The natural time scale of a movie's video track.
inline constexpr int32_t kAVMovieVideoTimeScale = 600;

struct AVFormatDescription
{
    uint32_t mediaSubType = 0;
    // Video: the presentation dimensions and the depth extension (0 when absent).
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    // Audio.
    uint32_t channels = 0;
    double sampleRate = 0.0;
};

struct AVAssetTrack
{
    int32_t trackID = 0;
    std::string mediaType;
    // Empty when the track has none.
    std::string languageCode;
    double naturalWidth = 0.0;
    double naturalHeight = 0.0;
    int32_t naturalTimeScale = 0;
    float nominalFrameRate = 0.0f;
    // Bits a second.
    float estimatedDataRate = 0.0f;
    CMTimeRange timeRange;
    std::vector<AVFormatDescription> formatDescriptions;
    // Audio: the track's index among the file's audio tracks.
    uint32_t audioIndex = 0;
};

struct AVURLAssetOptions
{
    bool preferPreciseDurationAndTiming = false;
};

class AVURLAsset
{
  public:
    // The local movie file served for a streaming URL; empty for none. Null for no streams.
    using StreamSource = std::function<std::string(const std::string& url)>;
    static void SetStreamSource(StreamSource source);

    explicit AVURLAsset(std::string url, AVURLAssetOptions options = {});
    ~AVURLAsset();
    AVURLAsset(const AVURLAsset&) = delete;
    AVURLAsset& operator=(const AVURLAsset&) = delete;

    const std::string& URL() const { return m_URL; }
    bool IsFileURL() const;
    // The path of a file URL; empty otherwise.
    std::string FilePath() const;

    // Loads the keys on the asset's thread, then calls the completion there. A second call
    // while one loads waits for the first; the completion itself may not call it.
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    AVKeyValueStatus StatusOfValue(const std::string& key) const;
    // Why the load failed; empty when it did not.
    std::string LoadError() const;
    // After the load; zeros before it or when it failed.
    AVMovieHeader Header() const;
    // After the load: the video track, then the audio tracks; empty before it or when it failed.
    std::vector<AVAssetTrack> Tracks() const;
    std::vector<AVAssetTrack> TracksWithMediaType(const std::string& mediaType) const;
    // The movie's duration after the load; invalid before it.
    CMTime Duration() const;
    const AVURLAssetOptions& GetOptions() const { return m_Options; }
    AVAssetResourceLoader& ResourceLoader() { return m_ResourceLoader; }
    // After the load, from any thread: the file's bytes; false when the source cannot give them all.
    bool ReadBytes(uint64_t offset, uint64_t length, uint8_t* destination) const;
    // A track's interleaved samples from a frame on (clipped to the track); the frames read.
    uint32_t ReadAudio(uint32_t audioIndex, uint32_t firstFrame, uint32_t frameCount, float* destination) const;
    // Waits for the loading thread.
    void WaitUntilLoaded();

  private:
    void Load(std::vector<std::string> keys, std::function<void()> completion);
    bool ReadThroughLoader(uint64_t offset, uint64_t length, uint8_t* destination, bool information,
                           uint64_t* contentLength) const;
    bool OpenSource(std::string& error);

    std::string m_URL;
    AVURLAssetOptions m_Options;
    mutable AVAssetResourceLoader m_ResourceLoader;
    // The file behind a file or streaming URL, open once loaded; -1 otherwise.
    int m_File = -1;
    bool m_ThroughLoader = false;
    std::vector<AVAssetTrack> m_Tracks;
    mutable std::mutex m_Mutex;
    std::map<std::string, AVKeyValueStatus> m_Statuses;
    std::string m_Error;
    AVMovieHeader m_Header;
    std::thread m_Loader;
};

enum AVAssetReaderStatus : int32_t
{
    AVAssetReaderStatusUnknown = 0,
    AVAssetReaderStatusReading = 1,
    AVAssetReaderStatusCompleted = 2,
    AVAssetReaderStatusFailed = 3,
    AVAssetReaderStatusCancelled = 4,
};

// Reads a loaded asset's frames one by one. One thread.
class AVAssetReader
{
  public:
    explicit AVAssetReader(const AVURLAsset& asset);
    ~AVAssetReader();
    AVAssetReader(const AVAssetReader&) = delete;
    AVAssetReader& operator=(const AVAssetReader&) = delete;

    // Whether the output of the asset's first video track (its BGRA frames) can be added: not for
    // an asset without a video track, nor once reading began.
    bool CanAddOutput() const { return m_Header.frameCount > 0 && m_Status == AVAssetReaderStatusUnknown; }
    // False (status failed) when the asset did not load or its file cannot be opened.
    bool StartReading();
    // The next frame; false at the end (status completed), on a short file or a time that is not
    // a number (failed) or when not reading.
    bool CopyNextFrame(AVMovieFrame& frame);
    void CancelReading();
    AVAssetReaderStatus Status() const { return m_Status; }

  private:
    std::string m_Path;
    AVMovieHeader m_Header;
    bool m_Loaded = false;
    std::FILE* m_File = nullptr;
    uint32_t m_Next = 0;
    AVAssetReaderStatus m_Status = AVAssetReaderStatusUnknown;
};
