#include "Platform/AVFoundation/AVAsset.h"

#include <cmath>
#include <utility>

namespace
{
constexpr const char kFileScheme[] = "file://";

AVURLAsset::StreamSource& Streams()
{
    static AVURLAsset::StreamSource source;
    return source;
}

bool IsKnownKey(const std::string& key)
{
    return key == kAVAssetTracksKey || key == kAVAssetPlayableKey || key == kAVAssetDurationKey;
}
} // namespace

void AVURLAsset::SetStreamSource(StreamSource source) { Streams() = std::move(source); }

AVURLAsset::AVURLAsset(std::string url) : m_URL(std::move(url)) {}

AVURLAsset::~AVURLAsset() { WaitUntilLoaded(); }

bool AVURLAsset::IsFileURL() const
{
    return m_URL.rfind(kFileScheme, 0) == 0 && m_URL.size() > sizeof(kFileScheme) - 1;
}

std::string AVURLAsset::FilePath() const { return IsFileURL() ? m_URL.substr(sizeof(kFileScheme) - 1) : std::string(); }

void AVURLAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    WaitUntilLoaded();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const std::string& key : keys)
            m_Statuses[key] = AVKeyValueStatusLoading;
    }
    m_Loader = std::thread([this, keys, completion = std::move(completion)]() mutable
                           { Load(std::move(keys), std::move(completion)); });
}

void AVURLAsset::Load(std::vector<std::string> keys, std::function<void()> completion)
{
    AVMovieHeader header;
    std::string error;
    // The stream source is asked on this thread: it is set before assets load.
    const std::string path = IsFileURL() ? FilePath() : Streams() ? Streams()(m_URL) : std::string();
    const bool read = !path.empty() ? ReadAVMovieHeader(path, header, error) : (error = "not a file URL", false);
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const std::string& key : keys)
            m_Statuses[key] = read && IsKnownKey(key) ? AVKeyValueStatusLoaded : AVKeyValueStatusFailed;
        if (read)
            m_Header = header;
        m_Error = read ? std::string() : error;
    }
    if (completion)
        completion();
}

AVKeyValueStatus AVURLAsset::StatusOfValue(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Statuses.find(key);
    return found != m_Statuses.end() ? found->second : AVKeyValueStatusUnknown;
}

std::string AVURLAsset::LoadError() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

AVMovieHeader AVURLAsset::Header() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Header;
}

void AVURLAsset::WaitUntilLoaded()
{
    if (m_Loader.joinable() && m_Loader.get_id() != std::this_thread::get_id())
        m_Loader.join();
}

AVAssetReader::AVAssetReader(const AVURLAsset& asset)
    : m_Path(asset.FilePath()), m_Header(asset.Header()),
      m_Loaded(asset.StatusOfValue(kAVAssetTracksKey) == AVKeyValueStatusLoaded)
{
}

AVAssetReader::~AVAssetReader() { CancelReading(); }

bool AVAssetReader::StartReading()
{
    if (m_Status != AVAssetReaderStatusUnknown)
        return m_Status == AVAssetReaderStatusReading;
    m_File = m_Loaded ? std::fopen(m_Path.c_str(), "rb") : nullptr;
    if (m_File == nullptr || std::fseek(m_File, static_cast<long>(kAVMovieHeaderSize), SEEK_SET) != 0)
    {
        CancelReading();
        m_Status = AVAssetReaderStatusFailed;
        return false;
    }
    m_Status = AVAssetReaderStatusReading;
    return true;
}

bool AVAssetReader::CopyNextFrame(AVMovieFrame& frame)
{
    if (m_Status != AVAssetReaderStatusReading)
        return false;
    if (m_Next == m_Header.frameCount)
    {
        m_Status = AVAssetReaderStatusCompleted;
        return false;
    }
    uint8_t time[8] = {};
    std::vector<uint8_t> pixels(static_cast<size_t>(AVMovieFrameRecordSize(m_Header) - sizeof(time)));
    if (std::fread(time, 1, sizeof(time), m_File) != sizeof(time) ||
        std::fread(pixels.data(), 1, pixels.size(), m_File) != pixels.size() || !std::isfinite(DecodeAVMovieTime(time)))
    {
        m_Status = AVAssetReaderStatusFailed;
        return false;
    }
    ++m_Next;
    frame.time = DecodeAVMovieTime(time);
    frame.bgra = std::move(pixels);
    return true;
}

void AVAssetReader::CancelReading()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
    if (m_Status == AVAssetReaderStatusReading)
        m_Status = AVAssetReaderStatusCancelled;
}
