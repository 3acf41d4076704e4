#pragma once
// A movie asset by its URL and the reader of its frames. File URLs ("file://" and a path) of our
// movie file (`AVMovieFile.h`) load; a streaming URL loads only when the stream source set names
// a movie file of ours for it (this host streams nothing from the network). The keys load asynchronously on a thread of
// the asset's own: the completion runs there once every asked key is loaded or failed, and the values' statuses may be
// asked from any thread meanwhile. The reader gives the frames in time order. The asset waits for its loading thread
// when destroyed.
#include "Platform/AVFoundation/AVMovieFile.h"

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

class AVURLAsset
{
  public:
    // The local movie file served for a streaming URL; empty for none. Null for no streams.
    using StreamSource = std::function<std::string(const std::string& url)>;
    static void SetStreamSource(StreamSource source);

    explicit AVURLAsset(std::string url);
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
    // Waits for the loading thread.
    void WaitUntilLoaded();

  private:
    void Load(std::vector<std::string> keys, std::function<void()> completion);

    std::string m_URL;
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
