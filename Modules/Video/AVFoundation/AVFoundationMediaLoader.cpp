/*
 * Opens a movie from a URL or from a byte range of a file, plays it through an AVPlayer, and hands
 * out BGRA frames and per-track audio. Control runs from Open through the asynchronous key load to
 * Prepare, then through the observers to ItemBecameReady and ConfigureOutput, after which the
 * loader counts as ready. The asset sits in a composition whose length is divided by
 * m_CompositionRateMultiplier to reach high rates, so public times are media times and are
 * converted at the player's edge. File data is served on a dispatch queue and tapped audio runs on
 * the player's audio thread, while callbacks to the owner are mostly routed through the main
 * queue.
 */
#include "Modules/Video/AVFoundation/AVFoundationMediaLoader.h"

#include "Modules/Video/AVFoundation/VideoReadBufferPool.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/MediaToolbox/MTAudioProcessingTap.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>

namespace
{
// Holds the replaceable time source. Being a function-local static, it is built on first use, so
// it does not depend on the initialization order of other globals.
AVPlayer::Clock& Clock()
{
    static AVPlayer::Clock s_Clock;
    return s_Clock;
}

// Prefers the clock given to SetClock and falls back to the steady clock, which does not jump when
// the system time is changed. Players call this through a lambda for each reading, so a later
// SetClock also affects players that already exist.
double Now()
{
    if (Clock())
        return Clock()();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheme of a URL ("" when it has none).
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find("://");
    // A URL that starts with "://" has an empty scheme and is treated the same as one with no
    // separator.
    if (colon == std::string::npos || colon == 0)
        return std::string();
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
    }
    return url.substr(0, colon);
}

// Decides two things: whether OpenWithURL passes the text on untouched, and whether Open leaves
// the duration out of the keys it waits for. The comparison ignores case, so "HTTPS" counts.
bool IsStreamingScheme(const std::string& scheme)
{
    const std::string lower = Lower(scheme);
    return lower == "http" || lower == "https";
}

// A path percent-escaped as UTF-8: unreserved characters and '/' stay.
std::string PercentEscaped(const char* path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // Bytes are read as unsigned so that the shifts below index kHex with 0 to 15. A signed byte
    // above 127 would give a negative index.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(path); *c != 0; ++c)
    {
        if (std::isalnum(*c) || *c == '-' || *c == '.' || *c == '_' || *c == '~' || *c == '/')
            escaped.push_back(static_cast<char>(*c));
        else
        {
            // Each escaped byte becomes three characters: a space (0x20) gives "%20", and the two
            // UTF-8 bytes C3 A9 give "%C3%A9".
            escaped.push_back('%');
            escaped.push_back(kHex[*c >> 4]);
            escaped.push_back(kHex[*c & 15]);
        }
    }
    return escaped;
}

// Tap callbacks, on the player's audio thread (init and finalize where the tap is made and let go).
struct TapClient
{
    PlayerPriv* playerPriv;
    uint32_t trackIndex;
};

using TapStorage = AVFoundationMediaLoader::TapStorage;

// Builds the storage that the other tap callbacks fetch back from the tap. The client's fields are
// copied because ConfigureAudioOutput keeps that struct on its stack for one pass of its loop
// only.
void TapInit(MTAudioProcessingTap*, void* clientInfo, void** tapStorageOut)
{
    const TapClient* client = static_cast<const TapClient*>(clientInfo);
    TapStorage* storage = new TapStorage();
    storage->playerPriv = client->playerPriv;
    storage->trackIndex = client->trackIndex;
    // Without a playback there is no track table to look the provider up in, so the provider stays
    // empty and TapProcess queues nothing.
    if (client->playerPriv != nullptr && client->playerPriv->playback != nullptr)
    {
        const VideoAudioTrackTable& table = client->playerPriv->playback->GetAudioTrackOutputs();
        AudioSampleProvider::Acquire(TrackSampleProviderId(table, client->trackIndex), storage->provider);
    }
    *tapStorageOut = storage;
}

// Gives back the provider reference that TapInit acquired, then frees the storage. The tap's
// storage pointer must not be used after this, which is why StopOutput goes through taps that
// m_AudioTaps still holds.
void TapFinalize(MTAudioProcessingTap* tap)
{
    TapStorage* storage = static_cast<TapStorage*>(MTAudioProcessingTapGetStorage(tap));
    AudioSampleProvider::Release(storage->provider);
    delete storage;
}

// Sizes the interleaving buffer for the largest slice, so TapProcess need not allocate on the
// audio thread. With 4096 frames and 2 channels it holds 8192 floats.
void TapPrepare(MTAudioProcessingTap* tap, CMItemCount maxFrames, const AudioStreamBasicDescription* format)
{
    TapStorage* storage = static_cast<TapStorage*>(MTAudioProcessingTapGetStorage(tap));
    storage->channels = format->mChannelsPerFrame;
    storage->interleaved.assign(static_cast<size_t>(maxFrames) * storage->channels, 0.0f);
}

void TapUnprepare(MTAudioProcessingTap*) {}

// Pulls the track's audio, interleaves it, silences the player's own output and queues the samples
// to the track's provider. The early returns differ: a failed pull reports zero frames, while a
// flush only empties the providers.
void TapProcess(MTAudioProcessingTap* tap, CMItemCount numberFrames, MTAudioProcessingTapFlags,
                AudioBufferList* bufferListInOut, CMItemCount* numberFramesOut, MTAudioProcessingTapFlags* flagsOut)
{
    TapStorage* storage = static_cast<TapStorage*>(MTAudioProcessingTapGetStorage(tap));
    CMTimeRange range = kCMTimeRangeInvalid;
    if (MTAudioProcessingTapGetSourceAudio(tap, numberFrames, bufferListInOut, flagsOut, &range, numberFramesOut) !=
        kMTAudioProcessingTapNoErr)
    {
        *numberFramesOut = 0;
        return;
    }
    // The flag is read before playerPriv is followed. Once StopOutput has set it, later calls see
    // a null table and no longer touch the player's data.
    const bool stopped = storage->stopped.load();
    VideoAudioTrackTable* table = !stopped && storage->playerPriv != nullptr && storage->playerPriv->playback != nullptr
                                      ? &storage->playerPriv->playback->GetAudioTrackOutputs()
                                      : nullptr;
    // A flush after a seek or a restart: what the providers hold is from before it.
    if (table != nullptr && CMTimeRangeIsValid(range) && CMTimeCompare(range.duration, kCMTimeZero) == 0)
    {
        FlushTrackSampleProviders(*table);
        return;
    }
    const CMItemCount frames = *numberFramesOut;
    // A slice larger than TapPrepare allowed for would write past the end of the buffer, so it is
    // not copied.
    if (storage->interleaved.size() < static_cast<size_t>(frames) * storage->channels)
        return;
    // The source has one buffer per channel, while the provider takes frames with their channels
    // side by side. With 2 channels, frame 3 of channel 1 lands at index 3 * 2 + 1 = 7.
    for (uint32_t channel = 0; channel < storage->channels && channel < bufferListInOut->mBuffers.size(); ++channel)
    {
        const float* samples = static_cast<const float*>(bufferListInOut->mBuffers[channel].mData);
        for (CMItemCount i = 0; i < frames; ++i)
            storage->interleaved[static_cast<size_t>(i) * storage->channels + channel] = samples[i];
    }
    // The player's own output of a tapped track is silent.
    for (AudioBuffer& buffer : bufferListInOut->mBuffers)
        buffer.mDataByteSize = 0;
    *numberFramesOut = 0;
    // Checked after the output was silenced, so a track that is disabled, stopped or without a
    // provider is not heard from the player either.
    if (table == nullptr || !IsTrackEnabled(*table, storage->trackIndex) || !storage->provider)
        return;
    storage->provider->QueueSampleFrames(storage->interleaved.data(), static_cast<uint32_t>(frames));
}
} // namespace

// Divides a time by factor, turning media time into the time of a composition shortened by that
// factor. It prefers to enlarge the timescale, which is exact: 600/600 (1 s) with factor 2 becomes
// 600/1200 (0.5 s).
CMTime ScaleVideoTime(CMTime time, int32_t factor)
{
    // The multiplier is 0 until the tracks are known and again after Close. The result then
    // follows division by zero: zero has no answer and becomes invalid, other numeric times become
    // an infinity of their own sign, and non-numeric times pass through.
    if (factor == 0)
    {
        if (!CMTimeIsNumeric(time))
            return time;
        if (time.value == 0)
            return kCMTimeInvalid;
        // The sign of a time comes from both value and timescale, so equal signs mean a positive
        // time.
        return (time.value > 0) == (time.timescale > 0) ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    }
    if (CMTimeIsNumeric(time))
    {
        // Computed in 64 bits so that the product cannot overflow before it is compared with the
        // largest timescale.
        const int64_t scale = int64_t{time.timescale} * factor;
        if (scale > 0 && scale <= kCMTimeMaxTimescale)
            return CMTimeMake(time.value, static_cast<CMTimeScale>(scale));
    }
    // Reached when the enlarged timescale does not fit, when the factor is negative, or when the
    // time is not numeric. The result may be rounded.
    return CMTimeMultiplyByFloat64(time, 1.0 / factor);
}

// Picks a read size near the bytes of one frame, rounded to the nearest power of two and clamped
// to the allowed range. At 3,000,000 bytes per second and 30 frames per second a frame is 100,000
// bytes, which lies closer to 131,072 than to 65,536, so the larger is taken before clamping.
uint64_t VideoReadChunkSize(double estimatedDataRate, double frameRate)
{
    const double perFrame = frameRate > 0.0 ? estimatedDataRate / frameRate : 0.0;
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // An unknown data rate or frame rate thus yields the minimum size.
    if (!(perFrame > 0.0) || !std::isfinite(perFrame))
        return kVideoMinReadChunkSize;
    const double lower = std::exp2(std::floor(std::log2(perFrame)));
    // A value exactly halfway goes up, because the comparison is strict.
    const double nearest = perFrame - lower < lower * 2.0 - perFrame ? lower : lower * 2.0;
    return static_cast<uint64_t>(
        std::clamp(nearest, static_cast<double>(kVideoMinReadChunkSize), static_cast<double>(kVideoMaxReadChunkSize)));
}

void AVFoundationMediaLoader::SetClock(AVPlayer::Clock clock) { Clock() = std::move(clock); }

// m_Self is a shared pointer to the raw this pointer. Queued blocks keep only a weak reference to
// it, so they can find out that the loader is gone without keeping it alive.
AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha)
    : m_HasSplitAlpha(hasSplitAlpha), m_PlayerPriv(playerPriv), m_Self(std::make_shared<AVFoundationMediaLoader*>(this))
{
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    // Close runs while m_Self is still valid. Resetting m_Self afterwards makes blocks that are
    // still queued fail their lock and return.
    Close();
    m_Self.reset();
}

// Runs a member function later on the main queue. The call is dropped without notice if the loader
// has been destroyed or terminated by then.
void AVFoundationMediaLoader::PostToMainQueue(void (AVFoundationMediaLoader::*method)())
{
    DispatchQueue::Main().Async(
        [self = std::weak_ptr<AVFoundationMediaLoader*>(m_Self), method]
        {
            const std::shared_ptr<AVFoundationMediaLoader*> loader = self.lock();
            if (loader && !(*loader)->IsTerminated())
                ((*loader)->*method)();
        });
}

// Plays a byte range of a file, for example a movie packed inside a larger one. The URL gets a
// custom scheme that the asset cannot load by itself, so its reads come to
// ShouldWaitForLoadingOfRequestedResource and are answered from the provider.
bool AVFoundationMediaLoader::OpenWithFile(const EngineString& path, uint64_t offset, uint64_t size)
{
    // A provider already in place means a file is open. The caller must Close before opening
    // another.
    if (m_DataProvider || path.empty())
        return false;
    {
        // The pointer is changed under the lock because the delegate queue reads it while it
        // serves requests.
        SimpleLock::AutoLock lock(m_DataProviderLock);
        m_DataProvider = std::make_unique<VideoDataFileProvider>();
    }
    if (m_DataProvider->Init(path.c_str(), offset, size))
    {
        const EngineString url = FormatString("%s://%s", kVideoCustomScheme, PercentEscaped(path.c_str()).c_str());
        if (Open(url.c_str()))
            return true;
    }
    m_Status = kVideoStatusFailed;
    Close();
    return false;
}

bool AVFoundationMediaLoader::OpenWithURL(const EngineString& url)
{
    if (url.empty())
        return false;
    std::string text(url.c_str());
    if (text.find('\\') != std::string::npos)
    {
        WarningString(FormatString("URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC "
                                   "2396. They were changed to '/'.\n%s\n",
                                   text.c_str())
                          .c_str());
        std::replace(text.begin(), text.end(), '\\', '/');
    }
    bool opened = false;
    if (IsStreamingScheme(SchemeOf(text)))
        opened = Open(text);
    else
    {
        // The prefix is seven characters long and is matched without regard to case. It is removed
        // because PathToAbsolutePath is given a plain path, and it is added again below.
        if (Lower(text.substr(0, 7)) == "file://")
            text = text.substr(7);
        const EngineString absolute = PathToAbsolutePath(text.c_str());
        opened = !absolute.empty() && Open(std::string("file://") + absolute.c_str());
    }
    if (opened)
        return true;
    m_Status = kVideoStatusFailed;
    Close();
    return false;
}

// Creates the asset and starts loading its keys. True means only that loading has begun; Prepare
// deals with the outcome later on the main queue. A second call fails while an asset exists, so a
// retry has to drop m_Asset first.
bool AVFoundationMediaLoader::Open(const std::string& url)
{
    if (m_Asset)
        return false;
    // Assets are made on the main thread.
    DispatchQueue::Main().Sync(
        [this, &url]
        {
            if (!IsTerminated())
                m_Asset = std::make_shared<AVURLAsset>(url, AVURLAssetOptions{true});
        });
    // Still null if the loader was terminated before the block on the main thread ran.
    if (!m_Asset)
        return false;
    // Only file playback needs the delegate. It is set before loading starts, since the first
    // requests for the custom scheme arrive during the load.
    if (m_DataProvider)
        m_Asset->ResourceLoader().SetDelegate(this, &DispatchQueue::Global(DispatchQueuePriority::High));
    m_PlayerReady = false;
    m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    // Zero makes the delegate use the default chunk size until the data rate of the new movie is
    // known.
    m_ReadChunkSize = 0;
    m_TrackWidth = 0.0;
    m_TrackHeight = 0.0;
    m_Duration = 0.0;
    m_FrameRate = 0.0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    std::vector<std::string> keys = {kAVAssetTracksKey, kAVAssetPlayableKey};
    // The duration is awaited only for content that is not streamed, so Prepare does not fail a
    // stream whose duration could not be loaded.
    if (!IsStreamingScheme(SchemeOf(url)))
        keys.push_back(kAVAssetDurationKey);
    const std::shared_ptr<AVURLAsset> asset = m_Asset;
    m_Asset->LoadValuesAsynchronously(
        keys,
        [self = std::weak_ptr<AVFoundationMediaLoader*>(m_Self), asset = std::weak_ptr<AVURLAsset>(asset), keys]
        {
            DispatchQueue::Main().Async(
                [self, asset, keys]
                {
                    const std::shared_ptr<AVFoundationMediaLoader*> loader = self.lock();
                    const std::shared_ptr<AVURLAsset> loaded = asset.lock();
                    if (loader && loaded && !(*loader)->IsTerminated())
                        (*loader)->Prepare(loaded, keys);
                });
        });
    return true;
}

// Turns a loaded asset into composition, item and player, or retries or reports the failure. It
// ends by putting the item into the player; the observers carry on from there.
void AVFoundationMediaLoader::Prepare(const std::shared_ptr<AVURLAsset>& asset, const std::vector<std::string>& keys)
{
    // A completion can arrive after Close or after a retry has made a new asset. Such a late
    // result is ignored.
    if (asset != m_Asset)
        return;
    for (const std::string& key : keys)
    {
        if (asset->StatusOfValue(key) == AVKeyValueStatusLoaded)
            continue;
        // Only a failure of the tracks key is retried, up to the limit. The counter survives the
        // reopening and is cleared on success or by Close, so a movie that keeps failing ends in
        // the error below.
        if (key == kAVAssetTracksKey && ++m_FailedLoadTracksAttempts <= kVideoMaxLoadTracksAttempts)
        {
            const std::string url = asset->URL();
            // The asset's loading thread is the caller of nothing now: it ended with its completion.
            m_Asset.reset();
            // The asset parameter refers to the caller's own shared pointer, so it stays valid
            // after m_Asset was reset and its URL can still be reported if Open fails.
            if (Open(url))
                return;
        }
        m_Status = kVideoStatusFailed;
        ReportError("Player failed to load \"%s\"", asset->URL().c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    if (asset->StatusOfValue(kAVAssetPlayableKey) != AVKeyValueStatusLoaded || asset->Tracks().empty())
        WarningString("Video may not be playable.");

    // The asset is wrapped in a composition because a composition's time range can be rescaled,
    // which SetEffectivePlayerRate relies on. It starts at half length, so a 10 s movie takes 5 s
    // here until ItemBecameReady stretches it back.
    m_Composition = std::make_shared<AVMutableComposition>();
    m_Composition->InsertTimeRange(CMTimeRangeMake(kCMTimeZero, asset->Duration()), asset, kCMTimeZero);
    ScaleComposition(ScaleVideoTime(asset->Duration(), 2));

    m_PlayerItem = std::make_shared<AVPlayerItem>(m_Composition);
    m_PlayerItem->audioTimePitchAlgorithm = AVAudioTimePitchAlgorithmTimeDomain;
    m_ItemObservers.push_back(
        m_PlayerItem->AddStatusObserver([this](AVPlayerItemStatus) { ObserveValueForKeyPath("status", nullptr); }));
    m_ItemObservers.push_back(m_PlayerItem->AddEndObserver([this] { PlayerReachedEnd(); }));
    m_ItemObservers.push_back(m_PlayerItem->AddStallObserver([this] { HandleStallNotification(); }));

    m_Player = std::make_unique<AVPlayer>(nullptr, [] { return Now(); });
    // The observer is registered while the player still has no item, so that the replacement below
    // is reported and sets m_PlayerItemReady.
    m_PlayerObserver =
        m_Player->AddCurrentItemObserver([this](AVPlayerItem* item) { ObserveValueForKeyPath("currentItem", item); });
    m_Player->ReplaceCurrentItem(m_PlayerItem);
}

// Stretches or squeezes the whole composition to the given duration. The source range is its
// present length, so repeated calls do not add up: the last duration counts.
void AVFoundationMediaLoader::ScaleComposition(CMTime duration)
{
    if (m_Composition)
        m_Composition->ScaleTimeRange(CMTimeRangeMake(kCMTimeZero, m_Composition->Duration()), duration);
}

// Gathers two events that may come in either order: the item becoming ready to play and the player
// taking the item. When both have happened, ConfigureOutput is posted once;
// m_OutputConfigurationPosted blocks a second post until Close.
void AVFoundationMediaLoader::ObserveValueForKeyPath(const char* keyPath, const void* object)
{
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    if (std::strcmp(keyPath, "status") == 0 && m_PlayerItem)
    {
        if (m_PlayerItem->Status() == AVPlayerItemStatusFailed)
            ReportError("Error decoding %s\n%s", m_Asset ? m_Asset->URL().c_str() : "", m_PlayerItem->Error().c_str());
        else if (m_PlayerItem->Status() == AVPlayerItemStatusReadyToPlay && !m_AssetTracksReady)
            ItemBecameReady();
    }
    else if (std::strcmp(keyPath, "currentItem") == 0)
    {
        if (object != nullptr)
            m_PlayerItemReady = true;
    }
    if (!wasReady && m_PlayerItemReady && m_AssetTracksReady && !m_OutputConfigurationPosted)
    {
        m_OutputConfigurationPosted = true;
        PostToMainQueue(&AVFoundationMediaLoader::ConfigureOutput);
    }
}

// Reads size, rate and duration from the first video track and marks the tracks as ready, which
// opens the getters that depend on them. Without a video track it reports an error, and the loader
// never becomes ready.
void AVFoundationMediaLoader::ItemBecameReady()
{
    const std::vector<AVAssetTrack> videoTracks = m_Asset->TracksWithMediaType(AVMediaTypeVideo);
    if (videoTracks.empty())
    {
        ReportError("No video tracks found in %s", m_Asset->URL().c_str());
        return;
    }
    const AVAssetTrack& track = videoTracks.front();
    const AVFormatDescription* format = track.formatDescriptions.empty() ? nullptr : &track.formatDescriptions.front();
    // The format description is preferred over the track's natural size, which serves when no
    // description exists.
    m_TrackWidth = format != nullptr ? format->width : track.naturalWidth;
    m_TrackHeight = format != nullptr ? format->height : track.naturalHeight;
    m_TimeScale = track.naturalTimeScale;
    m_Duration = CMTimeGetSeconds(track.timeRange.duration);
    m_FrameRate = track.nominalFrameRate;
    // Alpha is derived from the media subtype. The last subtype also needs a depth of 32, since
    // the subtype alone does not settle it.
    m_SourceHasAlpha =
        format != nullptr && (format->mediaSubType == 32 || format->mediaSubType == kAVMovieVideoSubType ||
                              (format->mediaSubType == 0x61703468 && format->depth == 32));
    // From here on the delegate reads in chunks fitted to this movie instead of the default size.
    m_ReadChunkSize = VideoReadChunkSize(track.estimatedDataRate, track.nominalFrameRate);
    m_AssetTracksReady = true;
    // The multiplier and the composition's length must change together. At 1, the composition
    // lasts as long as the track, and media time equals item time.
    m_CompositionRateMultiplier = 1;
    ScaleComposition(track.timeRange.duration);
    m_PlayerItem->audioTimePitchAlgorithm = AVAudioTimePitchAlgorithmVarispeed;
    m_PlayerItem->audioTimePitchAlgorithm = AVAudioTimePitchAlgorithmTimeDomain;
}

// Attaches video and audio outputs, then declares the player ready. A failure of the video output
// is reported and stops here; the result of the audio setup is not looked at, so a movie can
// become ready without its audio.
void AVFoundationMediaLoader::ConfigureOutput()
{
    if (m_PlayerReady || !m_PlayerItem || !m_Player)
        return;
    AVPlayerItemVideoOutputSettings settings;
    settings.pixelFormat = kCVPixelFormatType_32BGRA;
    settings.openGLESCompatibility = true;
    settings.metalCompatibility = true;
    settings.ioSurfaceProperties = true;
    m_VideoOutput = AVPlayerItemVideoOutput::Create(settings);
    if (!m_VideoOutput)
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_PlayerItem->AddOutput(m_VideoOutput);
    ConfigureAudioOutput();
    bool firstVideo = true;
    // Keeps the first video track and disables the others, so a file with several does not decode
    // pictures that are not shown.
    for (AVPlayerItemTrack& track : m_PlayerItem->Tracks())
        if (track.assetTrack.mediaType == AVMediaTypeVideo)
        {
            track.enabled = firstVideo;
            firstVideo = false;
        }
    // Set before the callback, so that the owner can already call Play or SetLoop from inside it.
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    // Honors a Play that came before the player was ready and could only be recorded.
    if (m_ShouldStartPlaying)
        Play();
}

// Sorts the audio tracks into three groups: disabled, played directly by the player, and tapped so
// that their samples go to a provider. Without a track table every track ends up disabled.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    const std::vector<AVAssetTrack> audioTracks = m_Asset->TracksWithMediaType(AVMediaTypeAudio);
    if (audioTracks.empty())
        return true;
    // One slot per audio track, indexed by track number. Slots of tracks without a tap stay null,
    // so users of the list must check for that.
    m_AudioTaps.resize(audioTracks.size());
    VideoAudioTrackTable* table = m_PlayerPriv != nullptr && m_PlayerPriv->playback != nullptr
                                      ? &m_PlayerPriv->playback->GetAudioTrackOutputs()
                                      : nullptr;
    auto mix = std::make_shared<AVAudioMix>();
    bool anyDirect = false;
    bool configured = true;
    for (uint32_t i = 0; i < audioTracks.size() && configured; ++i)
    {
        const AVAssetTrack& assetTrack = audioTracks[i];
        const bool enabled = table != nullptr && IsTrackEnabled(*table, i);
        for (AVPlayerItemTrack& track : m_PlayerItem->Tracks())
            if (track.assetTrack.trackID == assetTrack.trackID)
                track.enabled = enabled;
        if (!enabled)
            continue;
        // The table is not null here, because enabled can only be true when there is one.
        if (!TrackNeedsAudioOutput(*table, i))
        {
            anyDirect = true;
            continue;
        }
        const AVFormatDescription format =
            assetTrack.formatDescriptions.empty() ? AVFormatDescription() : assetTrack.formatDescriptions.front();
        if (!ConfigureTrackAudioOutput(*table, i, static_cast<uint16_t>(format.channels),
                                       SaturatingTruncate<uint32_t>(format.sampleRate)))
        {
            configured = false;
            break;
        }
        // Lives on the stack for this pass only, which is enough because TapInit copies it.
        TapClient client{m_PlayerPriv, i};
        MTAudioProcessingTapCallbacks callbacks;
        callbacks.version = kMTAudioProcessingTapCallbacksVersion_0;
        callbacks.clientInfo = &client;
        callbacks.init = TapInit;
        callbacks.finalize = TapFinalize;
        callbacks.prepare = TapPrepare;
        callbacks.unprepare = TapUnprepare;
        callbacks.process = TapProcess;
        MTAudioProcessingTapRef tap;
        if (MTAudioProcessingTapCreate(&callbacks, kMTAudioProcessingTapCreationFlag_PreEffects, &tap) !=
            kMTAudioProcessingTapNoErr)
        {
            configured = false;
            break;
        }
        m_AudioTaps[i] = tap;
        mix->inputParameters.push_back({assetTrack.trackID, 1.0f, tap});
    }
    // Entries are made for all audio tracks so that the track number can be the index. If no track
    // is direct the list stays empty; the setters then do nothing, and the getters return 0 and
    // false.
    if (anyDirect)
        m_DirectAudioInfos.assign(audioTracks.size(), DirectAudioInfo());
    // Also applied after a failure, so the tracks configured before the failing one keep their
    // taps.
    m_PlayerItem->SetAudioMix(mix);
    return configured;
}

// Takes everything apart in dependency order and returns the loader to its unopened state. It
// works at any stage of opening, since each object is checked before use, and the loader can be
// opened again afterwards.
void AVFoundationMediaLoader::Close()
{
    if (m_Player)
        m_Player->Pause();
    // Done while item and player still exist, because the tokens belong to them. The observers
    // capture this directly, so they must be gone before the state they use is cleared.
    RemoveObservers();
    if (m_Asset)
        m_Asset->ResourceLoader().SetDelegate(nullptr, nullptr);
    // A read already on the delegate queue finishes before the provider goes.
    if (m_DataProvider)
        DispatchQueue::Global(DispatchQueuePriority::High).Sync([] {});
    if (m_PlayerItem && m_VideoOutput)
        m_PlayerItem->RemoveOutput(m_VideoOutput);
    m_VideoOutput.reset();
    if (m_Player)
        m_Player->ReplaceCurrentItem(nullptr);
    // The player's audio thread ends first; then the taps go.
    m_Player.reset();
    m_AudioTaps.clear();
    m_PlayerItem.reset();
    m_Composition.reset();
    m_Asset.reset();
    {
        SimpleLock::AutoLock lock(m_DataProviderLock);
        m_DataProvider.reset();
    }
    m_DirectAudioInfos.clear();
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = kCMTimeInvalid;
    m_ChangingCompositionRateMultiplier = false;
    m_TrackWidth = 0.0;
    m_TrackHeight = 0.0;
    m_Duration = 0.0;
    m_SourceHasAlpha = false;
    m_PlayerReady = false;
    m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_OutputConfigurationPosted = false;
    m_FailedLoadTracksAttempts = 0;
    m_ShouldStartPlaying = false;
    m_Status = 0;
    m_Looping = false;
    m_ErrorCallback = nullptr;
    m_ReadyCallback = nullptr;
    m_ReachedEndCallback = nullptr;
    m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = nullptr;
    m_ReadyCallbackTarget = nullptr;
    m_ReachedEndCallbackTarget = nullptr;
    m_SeekCompletedCallbackTarget = nullptr;
    m_Initialized = false;
}

void AVFoundationMediaLoader::RemoveObservers()
{
    if (m_PlayerItem)
        for (const int token : m_ItemObservers)
            m_PlayerItem->RemoveObserver(token);
    m_ItemObservers.clear();
    if (m_Player && m_PlayerObserver != 0)
        m_Player->RemoveObserver(m_PlayerObserver);
    m_PlayerObserver = 0;
}

bool AVFoundationMediaLoader::IsReady() const { return m_Player && m_PlayerReady; }

// The player's rate alone is not enough, since Pause and Stop withdraw the wish to play through
// m_ShouldStartPlaying.
bool AVFoundationMediaLoader::IsPlaying() const
{
    return IsReady() && m_Player->Rate() != 0.0f && m_ShouldStartPlaying;
}

void AVFoundationMediaLoader::Update()
{
    if (m_Player)
        m_Player->Update();
}

// Before the player is ready this only records the wish, which ConfigureOutput carries out. A
// stored rate of zero is replaced by 1, as playing at zero would not move.
void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        if (m_PlaybackRate == 0.0f)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    if (m_Player)
        m_Player->Pause();
    m_ShouldStartPlaying = false;
}

// Rewinds to the start. The seek passes null with doCallbacks set, which clears a completion
// callback left by an earlier SeekTo, so that owner is not called for it.
void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->Pause();
        SeekTo(kCMTimeZero, true, nullptr, nullptr, kCMTimeZero, kCMTimeZero);
    }
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::SeekTo(CMTime time) { SeekTo(time, false, nullptr, nullptr, kCMTimeZero, kCMTimeZero); }

// Seeks to a media time, dividing it by the multiplier for the player: with 4, a target of 8 s
// becomes 2 s of item time. The target stays in m_PendingSeekTime until the seek completes.
void AVFoundationMediaLoader::SeekTo(CMTime time, bool doCallbacks, TargetCallback completionCB,
                                     void* completionCBTarget, CMTime toleranceBefore, CMTime toleranceAfter)
{
    if (!m_Player)
        return;
    // Seeks started by the loader itself pass false, so they leave the owner's stored callback
    // alone and do not trigger it.
    if (doCallbacks)
    {
        m_SeekCompletedCallback = completionCB;
        m_SeekCompletedCallbackTarget = completionCBTarget;
    }
    m_PendingSeekTime = time;
    m_Player->Seek(ScaleVideoTime(time, m_CompositionRateMultiplier), toleranceBefore, toleranceAfter,
                   [self = std::weak_ptr<AVFoundationMediaLoader*>(m_Self), doCallbacks](bool finished)
                   {
                       // An unfinished seek clears nothing, so the pending time and the change
                       // flag stay in place for a later seek that does finish.
                       if (!finished)
                           return;
                       DispatchQueue::Main().Async(
                           [self, doCallbacks]
                           {
                               const std::shared_ptr<AVFoundationMediaLoader*> locked = self.lock();
                               if (!locked || (*locked)->IsTerminated())
                                   return;
                               AVFoundationMediaLoader& loader = **locked;
                               loader.m_PendingSeekTime = kCMTimeInvalid;
                               // While the flag was set, SetEffectivePlayerRate could not choose a
                               // new multiplier. Applying the stored rate again picks up a change
                               // made in the meantime.
                               if (loader.m_ChangingCompositionRateMultiplier)
                               {
                                   loader.m_ChangingCompositionRateMultiplier = false;
                                   loader.SetEffectivePlayerRate(loader.m_PlaybackRate);
                               }
                               if (doCallbacks && loader.m_SeekCompletedCallback != nullptr)
                                   loader.m_SeekCompletedCallback(loader.m_SeekCompletedCallbackTarget);
                           });
                   });
}

bool AVFoundationMediaLoader::CanStep() const { return m_PlayerItem && m_PlayerItem->CanStepForward(); }

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep())
        m_PlayerItem->StepByCount(1);
}

// Stores the rate in any case; when nothing is playing, the next Play uses it.
void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (IsPlaying())
        SetEffectivePlayerRate(rate);
}

// Reaches a rate by splitting it into a power of two, by which the composition is shortened, and a
// remainder for the player. At multiplier 1, a rate of 3 exceeds 2, so log2(3) = 1.58 rounds to 2,
// the multiplier becomes 4 and the player runs at 0.75.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (!m_Player)
        return;
    if (!m_Composition)
    {
        m_Player->SetRate(rate);
        return;
    }
    const int32_t m = m_CompositionRateMultiplier;
    int32_t a = m;
    float p = m != 0 ? rate / static_cast<float>(m) : rate;
    // The multiplier changes only when the rate leaves a band around it, which avoids rescaling
    // for small steps. At 4 it stays for rates above 2 and up to 8; a rate of 2 brings it down to
    // 2. No new change starts while one is under way.
    if (!m_ChangingCompositionRateMultiplier && ((m >= 2 && rate <= static_cast<float>(m / 2)) || rate > 2.0f * m))
    {
        // The logarithm is held at 0 or above, so rates below 1 give a multiplier of 1 and slow
        // motion is left to the player.
        a = static_cast<int32_t>(std::exp2(std::floor(std::max(std::log2(rate), 0.0f) + 0.5f)));
        p = rate / static_cast<float>(a);
    }
    // Leaves early when nothing would change, which spares playback the pause and seek below.
    if (a == m && m_Player->Rate() == p)
        return;
    m_Player->Pause();
    // The position is saved as media time, using the old multiplier, before the composition is
    // rescaled. If a seek is still pending, its target is kept, since the item's current time does
    // not show it yet.
    if (!CMTimeIsValid(m_PendingSeekTime))
        m_PendingSeekTime = CMTimeMultiplyByFloat64(m_PlayerItem ? m_PlayerItem->CurrentTime() : kCMTimeZero, m);
    if (a != m)
    {
        m_CompositionRateMultiplier = a;
        m_ChangingCompositionRateMultiplier = true;
        // The same picture now lies at a different item time, so the seek below is needed to stay
        // at the same place in the movie.
        ScaleComposition(ScaleVideoTime(m_Asset->Duration(), a));
        m_PlayerItem->audioTimePitchAlgorithm = AVAudioTimePitchAlgorithmVarispeed;
        m_PlayerItem->audioTimePitchAlgorithm = AVAudioTimePitchAlgorithmTimeDomain;
    }
    SeekTo(m_PendingSeekTime);
    m_Player->SetRate(p);
}

// With looping on, the player does nothing at the end, and PlayerReachedEnd seeks back to the
// start. The call has no effect before the player is ready.
void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (!IsReady())
        return;
    m_Looping = loop;
    m_Player->actionAtItemEnd = loop ? AVPlayerActionAtItemEndNone : AVPlayerActionAtItemEndPause;
}

double AVFoundationMediaLoader::GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }

int32_t AVFoundationMediaLoader::GetTimeScale() const
{
    return m_AssetTracksReady ? m_TimeScale : kVideoTimeScaleBeforeTracks;
}

double AVFoundationMediaLoader::GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }

// With split alpha only half of the picture's width counts as visible, so a track 1920 wide
// reports 960.
uint32_t AVFoundationMediaLoader::GetWidth() const
{
    if (!m_AssetTracksReady)
        return 0;
    const uint32_t width = SaturatingTruncate<uint32_t>(m_TrackWidth);
    return m_HasSplitAlpha ? width / 2 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return m_AssetTracksReady ? SaturatingTruncate<uint32_t>(m_TrackHeight) : 0;
}

// Returns 1 for video with alpha and 0 otherwise. Split alpha is known from construction, so it
// counts even before the tracks are read.
int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

// Converts item time back to media time: 2 s at multiplier 4 is 8 s. During a multiplier change
// the item's time and the multiplier may not match, so the saved target is returned instead.
CMTime AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return kCMTimeZero;
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return CMTimeMultiplyByFloat64(m_PlayerItem->CurrentTime(), m_CompositionRateMultiplier);
}

// Indexes audio tracks only, in the same order as ConfigureAudioOutput. When it returns false, out
// is left untouched.
bool AVFoundationMediaLoader::GetAudioTrack(uint32_t track, AVAssetTrack& out) const
{
    if (!m_Asset)
        return false;
    std::vector<AVAssetTrack> tracks = m_Asset->TracksWithMediaType(AVMediaTypeAudio);
    if (track >= tracks.size())
        return false;
    out = std::move(tracks[track]);
    return true;
}

EngineString AVFoundationMediaLoader::GetAudioLanguageCode(uint32_t track) const
{
    AVAssetTrack audio;
    return EngineString(GetAudioTrack(track, audio) ? audio.languageCode.c_str() : "", MemLabelId(kMemVideo));
}

// A track can carry several format descriptions, so the largest channel count is taken. A missing
// track gives 0.
uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint32_t track) const
{
    AVAssetTrack audio;
    uint32_t channels = 0;
    if (GetAudioTrack(track, audio))
        for (const AVFormatDescription& format : audio.formatDescriptions)
            channels = std::max(channels, format.channels);
    return static_cast<uint16_t>(channels);
}

// Builds a new mix with this track's volume. Callers must have checked track against
// m_DirectAudioInfos, which is indexed here without a test.
void AVFoundationMediaLoader::ApplyDirectAudio(uint32_t track)
{
    AVAssetTrack audio;
    if (!m_PlayerItem || !GetAudioTrack(track, audio))
        return;
    const DirectAudioInfo& info = m_DirectAudioInfos[track];
    // The new mix keeps the other tracks' parameters, so tapped tracks stay tapped.
    auto mix = std::make_shared<AVAudioMix>();
    if (m_PlayerItem->AudioMix())
        for (const AVAudioMixInputParameters& parameters : m_PlayerItem->AudioMix()->inputParameters)
            if (parameters.trackID != audio.trackID)
                mix->inputParameters.push_back(parameters);
    // Muting plays the track at volume 0 while the stored volume stays as it was, so unmuting
    // brings it back.
    mix->inputParameters.push_back({audio.trackID, info.mute != 0.0f ? 0.0f : info.volume, nullptr});
    m_PlayerItem->SetAudioMix(mix);
}

void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint32_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    // While muted, the new volume is only stored; SetDirectAudioMute applies it when the mute is
    // lifted.
    if (m_DirectAudioInfos[track].mute == 0.0f)
        ApplyDirectAudio(track);
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint32_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint32_t track)
{
    if (track >= m_DirectAudioInfos.size())
        return;
    m_DirectAudioInfos[track].mute = mute ? 1.0f : 0.0f;
    ApplyDirectAudio(track);
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint32_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f;
}

void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(TargetCallback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(TargetCallback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

// Returns a new buffer holding the frame for a media time. Null means that there is no output, no
// new frame since the last copy, or a failure, so callers should be ready for it on any call.
CVPixelBufferRef AVFoundationMediaLoader::CopyPixelBufferForItemTime(CMTime time)
{
    if (!m_VideoOutput)
        return nullptr;
    const CMTime itemTime = ScaleVideoTime(time, m_CompositionRateMultiplier);
    if (!m_VideoOutput->HasNewPixelBufferForItemTime(itemTime))
        return nullptr;
    AVMovieFrame frame;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!m_VideoOutput->CopyPixelBufferForItemTime(itemTime, frame, width, height))
        return nullptr;
    const AVPlayerItemVideoOutputSettings& settings = m_VideoOutput->Settings();
    CVPixelBufferAttributes attributes;
    attributes.pixelFormat = settings.pixelFormat;
    attributes.width = width;
    attributes.height = height;
    attributes.metalCompatible = settings.metalCompatibility;
    attributes.openGLESCompatible = settings.openGLESCompatibility;
    attributes.ioSurfaceProperties = settings.ioSurfaceProperties;
    CVPixelBufferRef buffer;
    if (CVPixelBufferCreate(width, height, settings.pixelFormat, attributes, &buffer) != kCVReturnSuccess)
        return nullptr;
    // The length is the smaller of the two sizes, so neither the frame is read nor the buffer
    // written past its end.
    std::memcpy(buffer->BaseAddress(), frame.bgra.data(), std::min(frame.bgra.size(), buffer->BytesPerRow() * height));
    return buffer;
}

// Cuts the loader off from the player's data. The taps may live on, so each one is flagged, and
// its next TapProcess call no longer follows playerPriv.
void AVFoundationMediaLoader::StopOutput()
{
    m_PlayerPriv = nullptr;
    for (const MTAudioProcessingTapRef& tap : m_AudioTaps)
        if (tap)
            static_cast<TapStorage*>(MTAudioProcessingTapGetStorage(tap.get()))->stopped = true;
}

// Delivers an error to the owner on the main thread: directly when already there, otherwise
// through the queue. The text is formatted at once because the variadic arguments do not outlive
// this call.
void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const EngineString message = VFormatString(format, arguments);
    va_end(arguments);
    if (DispatchQueue::IsMainThread())
    {
        if (m_ErrorCallback != nullptr)
            m_ErrorCallback(m_ErrorCallbackTarget, message);
        return;
    }
    DispatchQueue::Main().Async(
        [self = std::weak_ptr<AVFoundationMediaLoader*>(m_Self), text = std::string(message.c_str())]
        {
            const std::shared_ptr<AVFoundationMediaLoader*> loader = self.lock();
            if (!loader || (*loader)->IsTerminated() || (*loader)->m_ErrorCallback == nullptr)
                return;
            (*loader)->m_ErrorCallback((*loader)->m_ErrorCallbackTarget, EngineString(text.c_str()));
        });
}

// An end reported during a multiplier change is ignored, since the composition has just been
// rescaled and the seek to the right place is still running. When looping, the owner is told about
// each end as well.
void AVFoundationMediaLoader::PlayerReachedEnd()
{
    if (m_ChangingCompositionRateMultiplier)
        return;
    if (m_Looping)
        SeekTo(kCMTimeZero);
    PostToMainQueue(&AVFoundationMediaLoader::CallReachedEndCallback);
}

void AVFoundationMediaLoader::CallReachedEndCallback()
{
    if (m_ReachedEndCallback != nullptr)
        m_ReachedEndCallback(m_ReachedEndCallbackTarget);
}

// Seeks to the present position to get playback moving again. GetCurrentTime gives media time,
// which is what SeekTo expects.
void AVFoundationMediaLoader::HandleStallNotification()
{
    const CMTime now = GetCurrentTime();
    WarningString(FormatString("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time "
                               "playback of clip.",
                               CMTimeGetSeconds(now))
                      .c_str());
    SeekTo(now);
}

// Answers the asset's requests for the custom scheme from the file provider, on the queue given to
// SetDelegate. False means that the request is not served: the scheme is foreign, or a read gave
// no data.
bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(
    AVAssetResourceLoader&, const std::shared_ptr<AVAssetResourceLoadingRequest>& request)
{
    if (SchemeOf(request->URL()) != kVideoCustomScheme)
        return false;
    if (AVAssetResourceLoadingRequest::ContentInformation* information = request->ContentInformationRequest())
    {
        SimpleLock::AutoLock lock(m_DataProviderLock);
        information->contentType = "public.mpeg-4";
        information->contentLength = m_DataProvider ? m_DataProvider->GetSize() : 0;
        information->byteRangeAccessSupported = true;
    }
    if (AVAssetResourceLoadingRequest::DataRequest* data = request->GetDataRequest())
    {
        // Read once per request, so a change made by ItemBecameReady meanwhile does not alter the
        // chunk size in the middle of the loop.
        const uint64_t chunkSize = m_ReadChunkSize.load();
        const uint64_t chunk = chunkSize != 0 ? chunkSize : kVideoDefaultReadChunkSize;
        const uint64_t limit = chunk * kVideoReadChunksPerRequest;
        uint64_t offset = data->requestedOffset;
        uint64_t delivered = 0;
        // One request delivers at most about the limit and may finish with less than was asked
        // for, which keeps a very long request from occupying the queue.
        while (delivered < limit)
        {
            // Cannot wrap around, because the loop ends as soon as delivered reaches the requested
            // length. For 100,000 bytes in chunks of 65,536, the second pass reads the remaining
            // 34,464, if the limit allows it.
            const uint64_t remaining = data->requestedLength - delivered;
            const uint64_t count = std::min(chunk, remaining);
            // Back to the pool when the response lets the data go.
            VideoReadBufferPool* pool = GetVideoReadBufferPool();
            std::shared_ptr<uint8_t> buffer;
            // The deleter remembers the size, because the pool gets a buffer back with the same
            // count it was taken with. Without a pool, a plain array is used.
            if (pool != nullptr)
                buffer.reset(pool->Take(count), [pool, count](uint8_t* bytes) { pool->Return(bytes, count); });
            else
                buffer.reset(new uint8_t[count], std::default_delete<uint8_t[]>());
            uint64_t read = 0;
            {
                // Locked for each read rather than for the whole request, so the lock is free
                // between chunks. A provider that is gone counts as a read of zero bytes.
                SimpleLock::AutoLock lock(m_DataProviderLock);
                read = m_DataProvider ? m_DataProvider->ReadAt(offset, count, buffer.get()) : 0;
            }
            // A request for zero bytes is no failure: it responds with nothing and leaves the loop
            // below.
            if (read == 0 && count != 0)
                return false;
            request->RespondWithData(std::move(buffer), read);
            // Counts the bytes actually read, so a short read is followed by another one from
            // where it stopped.
            delivered += read;
            if (delivered >= data->requestedLength || request->IsCancelled())
                break;
            offset += read;
        }
    }
    request->FinishLoading();
    return true;
}
