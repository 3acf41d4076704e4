/*
 * Loads a movie's header from a local file or through the asset's resource loader, builds tracks
 * from it and serves bytes, audio and frames. LoadValuesAsynchronously starts a thread for Load,
 * which calls OpenSource when no source is open yet and then sets the status of each asked key.
 * The thread publishes its results under m_Mutex, and the getters copy them out under the same
 * lock. AVAssetReader copies the path and header when built, so it must be built after the load.
 */
#include "Platform/AVFoundation/AVAsset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

bool IsStreamingURL(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The video track comes first with ID 1, and audio track i gets ID 2 + i. A video track is made
// for any header, so Duration can take an empty list to mean not loaded.
std::vector<AVAssetTrack> MakeTracks(const AVMovieHeader& header)
{
    std::vector<AVAssetTrack> tracks;
    AVAssetTrack video;
    video.trackID = 1;
    video.mediaType = AVMediaTypeVideo;
    video.naturalWidth = header.width;
    video.naturalHeight = header.height;
    video.naturalTimeScale = kAVMovieVideoTimeScale;
    // Three frames over 1.5 s give 2 a second; a zero duration gives 0 instead of a division by
    // zero.
    video.nominalFrameRate = header.duration > 0.0 ? static_cast<float>(header.frameCount / header.duration) : 0.0f;
    // The record size counts a frame's time as well as its pixels: 16 bytes for 2 x 1, so 2 frames
    // a second make 256 bits a second.
    video.estimatedDataRate = static_cast<float>(AVMovieFrameRecordSize(header) * 8.0 * video.nominalFrameRate);
    video.timeRange = CMTimeRangeMake(kCMTimeZero, CMTimeMakeWithSeconds(header.duration, kAVMovieVideoTimeScale));
    AVFormatDescription pixels;
    pixels.mediaSubType = kAVMovieVideoSubType;
    pixels.width = header.width;
    pixels.height = header.height;
    video.formatDescriptions.push_back(pixels);
    tracks.push_back(video);
    for (uint32_t i = 0; i < header.audioTracks.size(); ++i)
    {
        const AVMovieAudioTrack& source = header.audioTracks[i];
        AVAssetTrack audio;
        audio.trackID = static_cast<int32_t>(2 + i);
        audio.mediaType = AVMediaTypeAudio;
        audio.languageCode = source.language;
        audio.naturalTimeScale = static_cast<int32_t>(source.sampleRate);
        audio.estimatedDataRate = static_cast<float>(source.sampleRate * 32.0 * source.channels);
        audio.timeRange =
            CMTimeRangeMake(kCMTimeZero, CMTimeMake(source.frameCount, static_cast<CMTimeScale>(source.sampleRate)));
        AVFormatDescription format;
        format.mediaSubType = kAVMovieAudioSubType;
        format.channels = source.channels;
        format.sampleRate = source.sampleRate;
        audio.formatDescriptions.push_back(format);
        audio.audioIndex = i;
        tracks.push_back(audio);
    }
    return tracks;
}
} // namespace

void AVURLAsset::SetStreamSource(StreamSource source) { Streams() = std::move(source); }

AVURLAsset::AVURLAsset(std::string url, AVURLAssetOptions options) : m_URL(std::move(url)), m_Options(options) {}

AVURLAsset::~AVURLAsset()
{
    // The thread uses this object's members and may still open the file, so it is joined first.
    WaitUntilLoaded();
    if (m_File >= 0)
        close(m_File);
}

bool AVURLAsset::IsFileURL() const
{
    // sizeof counts the terminating zero, hence the - 1. The bare scheme without a path is
    // refused.
    return m_URL.rfind(kFileScheme, 0) == 0 && m_URL.size() > sizeof(kFileScheme) - 1;
}

std::string AVURLAsset::FilePath() const { return IsFileURL() ? m_URL.substr(sizeof(kFileScheme) - 1) : std::string(); }

void AVURLAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier load is
    // joined first.
    WaitUntilLoaded();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const std::string& key : keys)
            m_Statuses[key] = AVKeyValueStatusLoading;
    }
    m_Loader = std::thread([this, keys, completion = std::move(completion)]() mutable
                           { Load(std::move(keys), std::move(completion)); });
}

// Fills the header and tracks from the source the URL calls for. Parsing goes into a local header,
// so a failed attempt publishes nothing.
bool AVURLAsset::OpenSource(std::string& error)
{
    // The stream source is asked on this thread: it is set before assets load.
    const bool fromFile = IsFileURL() || IsStreamingURL(m_URL);
    // A streaming URL with no source set, or one the source names no file for, gets an empty path
    // and fails below.
    const std::string path = IsFileURL() ? FilePath() : IsStreamingURL(m_URL) && Streams() ? Streams()(m_URL) : "";
    AVMovieHeader header;
    if (fromFile)
    {
        if (path.empty())
        {
            error = "not a file URL";
            return false;
        }
        if (!ReadAVMovieHeader(path, header, error))
            return false;
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
        {
            error = "the file cannot be opened";
            return false;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_File = file;
    }
    else
    {
        if (m_ResourceLoader.Delegate() == nullptr)
        {
            error = "not a file URL";
            return false;
        }
        // The total length comes first: it bounds the header read below, and the parser needs it
        // beside the bytes.
        uint64_t length = 0;
        if (!ReadThroughLoader(0, 0, nullptr, true, &length))
        {
            error = "the resource loader gave no content information";
            return false;
        }
        uint8_t bytes[kMaxAVMovieHeaderSize] = {};
        // A movie shorter than the largest header is read whole, such as all 80 bytes of an
        // 80-byte one. An empty one skips the read and goes to the parser.
        const uint64_t headerBytes = std::min<uint64_t>(length, sizeof(bytes));
        if (headerBytes != 0 && !ReadThroughLoader(0, headerBytes, bytes, false, nullptr))
        {
            error = "the resource loader could not read the movie";
            return false;
        }
        if (!ParseAVMovieHeader(bytes, static_cast<size_t>(headerBytes), length, header, error))
            return false;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_ThroughLoader = true;
    }
    // The locks above ended with their blocks; std::mutex is not recursive, so it could not be
    // taken again inside them.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Header = header;
    m_Tracks = MakeTracks(header);
    return true;
}

void AVURLAsset::Load(std::vector<std::string> keys, std::function<void()> completion)
{
    std::string error;
    // A source that opened once is reused by later calls. A failed attempt leaves all three
    // members unset, so the next call tries again.
    const bool read = m_Tracks.empty() && m_File < 0 && !m_ThroughLoader ? OpenSource(error) : true;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // An unknown key fails even when the movie was read, and m_Error is then empty.
        for (const std::string& key : keys)
            m_Statuses[key] = read && IsKnownKey(key) ? AVKeyValueStatusLoaded : AVKeyValueStatusFailed;
        m_Error = read ? std::string() : error;
    }
    // Runs with the lock released, so the completion can ask for statuses and tracks, which take
    // it.
    if (completion)
        completion();
}

bool AVURLAsset::ReadThroughLoader(uint64_t offset, uint64_t length, uint8_t* destination, bool information,
                                   uint64_t* contentLength) const
{
    if (information)
    {
        auto request = std::make_shared<AVAssetResourceLoadingRequest>(m_URL, true, 0, 0, nullptr);
        if (!m_ResourceLoader.Load(request) || !request->Error().empty())
            return false;
        *contentLength = request->Information().contentLength;
        return true;
    }
    // A delegate may stop short of the asked length; ask again from there.
    while (length != 0)
    {
        // Each round needs a new request, as one finishes once. With 5 bytes a response, 16 bytes
        // take requests for 16, 11, 6 and 1.
        auto request = std::make_shared<AVAssetResourceLoadingRequest>(m_URL, false, offset, length, destination);
        if (!m_ResourceLoader.Load(request) || !request->Error().empty())
            return false;
        // A finish without data counts as a failure; asking again from the same offset might never
        // end.
        const uint64_t delivered = request->DeliveredBytes();
        if (delivered == 0)
            return false;
        offset += delivered;
        length -= delivered;
        destination += delivered;
    }
    return true;
}

bool AVURLAsset::ReadBytes(uint64_t offset, uint64_t length, uint8_t* destination) const
{
    int file = -1;
    bool throughLoader = false;
    uint64_t size = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        file = m_File;
        throughLoader = m_ThroughLoader;
        size = AVMovieFileSize(m_Header);
    }
    // Subtracting avoids the overflow that offset + length could have. Of 80 bytes, 8 from offset
    // 76 are refused since 8 > 4.
    if (offset > size || length > size - offset)
        return false;
    if (throughLoader)
        return ReadThroughLoader(offset, length, destination, false, nullptr);
    while (file >= 0 && length != 0)
    {
        // pread leaves the shared file position alone, so several threads can use one descriptor.
        // It may return fewer bytes than asked, hence the loop.
        const ssize_t got = pread(file, destination, static_cast<size_t>(length), static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<uint64_t>(got);
        destination += got;
    }
    return length == 0;
}

uint32_t AVURLAsset::ReadAudio(uint32_t audioIndex, uint32_t firstFrame, uint32_t frameCount, float* destination) const
{
    const AVMovieHeader header = Header();
    if (audioIndex >= header.audioTracks.size())
        return 0;
    const AVMovieAudioTrack& track = header.audioTracks[audioIndex];
    if (firstFrame >= track.frameCount)
        return 0;
    // The check above keeps the subtraction from wrapping. Of 3 frames, 5 asked from frame 1
    // become 2.
    const uint32_t frames = std::min(frameCount, track.frameCount - firstFrame);
    const uint64_t frameBytes = uint64_t{track.channels} * 4;
    std::vector<uint8_t> bytes(static_cast<size_t>(frames * frameBytes));
    if (!ReadBytes(AVMovieAudioDataOffset(header, audioIndex) + firstFrame * frameBytes, bytes.size(), bytes.data()))
        return 0;
    // Little-endian floats, as the host stores them.
    std::memcpy(destination, bytes.data(), bytes.size());
    return frames;
}

std::vector<AVAssetTrack> AVURLAsset::Tracks() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Tracks;
}

std::vector<AVAssetTrack> AVURLAsset::TracksWithMediaType(const std::string& mediaType) const
{
    std::vector<AVAssetTrack> tracks = Tracks();
    tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                [&mediaType](const AVAssetTrack& track) { return track.mediaType != mediaType; }),
                 tracks.end());
    return tracks;
}

CMTime AVURLAsset::Duration() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Tracks.empty() ? kCMTimeInvalid : CMTimeMakeWithSeconds(m_Header.duration, kAVMovieVideoTimeScale);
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
    // A thread cannot join itself, so a call from the completion returns at once. After a join the
    // thread is no longer joinable and further calls do nothing.
    if (m_Loader.joinable() && m_Loader.get_id() != std::this_thread::get_id())
        m_Loader.join();
}

// Copies what it needs and keeps no reference to the asset. For anything but a file URL the path
// is empty, and StartReading fails even if the tracks loaded.
AVAssetReader::AVAssetReader(const AVURLAsset& asset)
    : m_Path(asset.FilePath()), m_Header(asset.Header()),
      m_Loaded(asset.StatusOfValue(kAVAssetTracksKey) == AVKeyValueStatusLoaded)
{
}

AVAssetReader::~AVAssetReader() { CancelReading(); }

bool AVAssetReader::StartReading()
{
    // A second call while reading keeps the position and returns true; a reader that has ended
    // does not start again.
    if (m_Status != AVAssetReaderStatusUnknown)
        return m_Status == AVAssetReaderStatusReading;
    m_File = m_Loaded ? std::fopen(m_Path.c_str(), "rb") : nullptr;
    if (m_File == nullptr || std::fseek(m_File, static_cast<long>(AVMovieHeaderSize(m_Header)), SEEK_SET) != 0)
    {
        // Closes the file if the seek was what failed. The status is still unknown here, so the
        // call leaves it alone.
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
    // The header's count ends the movie, not the end of the file, so audio data behind the frames
    // is not read as a frame.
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
    // Completed and failed are kept, so a later cancel or the destructor does not hide how reading
    // ended.
    if (m_Status == AVAssetReaderStatusReading)
        m_Status = AVAssetReaderStatusCancelled;
}
