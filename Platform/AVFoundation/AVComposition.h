#pragma once
// A mutable composition of one asset: the asset's whole time range inserted at time zero, whose
// range may then be scaled to another duration (the composition plays it faster or slower). Times
// map linearly between the composition and the asset. Main thread changes it; the time mapping
// may be read from any thread.
#include "Platform/AVFoundation/AVAsset.h"

#include <memory>
#include <mutex>

class AVMutableComposition
{
  public:
    // False when the asset has not loaded its tracks, the range is not the asset's whole range
    // from zero, the time is not zero or a range is already inserted.
    bool InsertTimeRange(CMTimeRange range, std::shared_ptr<AVURLAsset> asset, CMTime at);
    // Scales the composition's whole range to the duration; false for another range or a duration
    // that is not numeric and positive.
    bool ScaleTimeRange(CMTimeRange range, CMTime toDuration);

    const std::shared_ptr<AVURLAsset>& Asset() const { return m_Asset; }
    // Invalid before an insertion.
    CMTime Duration() const;
    // Asset seconds per composition second (1 before any scaling).
    double AssetSecondsPerSecond() const;

  private:
    std::shared_ptr<AVURLAsset> m_Asset;
    mutable std::mutex m_Mutex;
    CMTime m_Duration = kCMTimeInvalid;
    double m_AssetDuration = 0.0;
};
