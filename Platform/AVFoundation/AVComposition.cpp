/*
 * Holds one asset and the length it is stretched to, and derives the playback rate from the two.
 * The insertion fixes the asset's own length in seconds; scaling afterwards replaces only the
 * composition's duration.
 */
#include "Platform/AVFoundation/AVComposition.h"

bool AVMutableComposition::InsertTimeRange(CMTimeRange range, std::shared_ptr<AVURLAsset> asset, CMTime at)
{
    if (m_Asset || !asset || asset->StatusOfValue(kAVAssetTracksKey) != AVKeyValueStatusLoaded ||
        !CMTimeRangeIsValid(range) || CMTimeCompare(range.start, kCMTimeZero) != 0 ||
        CMTimeCompare(range.duration, asset->Duration()) != 0 || CMTimeCompare(at, kCMTimeZero) != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Asset = std::move(asset);
    m_Duration = range.duration;
    m_AssetDuration = CMTimeGetSeconds(range.duration);
    return true;
}

bool AVMutableComposition::ScaleTimeRange(CMTimeRange range, CMTime toDuration)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The range must match the current duration, so after scaling 10 s to 5 s the next call has to
    // pass a 5 s range.
    if (!m_Asset || !CMTimeRangeIsValid(range) || CMTimeCompare(range.start, kCMTimeZero) != 0 ||
        CMTimeCompare(range.duration, m_Duration) != 0 || !CMTimeIsNumeric(toDuration) ||
        CMTimeCompare(toDuration, kCMTimeZero) <= 0)
        return false;
    m_Duration = toDuration;
    return true;
}

CMTime AVMutableComposition::Duration() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Duration;
}

double AVMutableComposition::AssetSecondsPerSecond() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const double seconds = CMTimeIsNumeric(m_Duration) ? CMTimeGetSeconds(m_Duration) : 0.0;
    // A 10 s asset scaled to 5 s gives 2.0; without a usable duration the rate falls back to 1.
    return seconds > 0.0 ? m_AssetDuration / seconds : 1.0;
}
