/*
 * Passes blocks of audio through a client's callbacks and lets the client pull the source from
 * inside its process callback. Creation checks the arguments before the constructor runs init, and
 * one flag keeps the prepare and unprepare callbacks paired. Process lends its source to the tap
 * just for the length of the client's call; GetSourceAudio, which the free function forwards to,
 * refuses when none is lent.
 */
#include "Platform/MediaToolbox/MTAudioProcessingTap.h"

OSStatus MTAudioProcessingTapCreate(const MTAudioProcessingTapCallbacks* callbacks,
                                    MTAudioProcessingTapCreationFlags flags, MTAudioProcessingTapRef* tapOut)
{
    if (tapOut == nullptr)
        return kMTAudioProcessingTapInvalidArgumentErr;
    // Cleared before the remaining checks, so a refused call leaves the caller with no tap, and a
    // tap held there before loses this reference.
    tapOut->reset();
    // Only the two placement bits are judged, and exactly one must be set: 1 or 2 passes, 0 and 3
    // are refused. Other bits are kept in the tap's flags unchecked.
    const MTAudioProcessingTapCreationFlags placement =
        flags & (kMTAudioProcessingTapCreationFlag_PreEffects | kMTAudioProcessingTapCreationFlag_PostEffects);
    if (callbacks == nullptr || callbacks->version != kMTAudioProcessingTapCallbacksVersion_0 ||
        callbacks->process == nullptr || placement == 0 ||
        placement == (kMTAudioProcessingTapCreationFlag_PreEffects | kMTAudioProcessingTapCreationFlag_PostEffects))
        return kMTAudioProcessingTapInvalidArgumentErr;
    *tapOut = std::make_shared<MTAudioProcessingTap>(*callbacks, flags);
    return kMTAudioProcessingTapNoErr;
}

void* MTAudioProcessingTapGetStorage(MTAudioProcessingTap* tap) { return tap != nullptr ? tap->Storage() : nullptr; }

OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTap* tap, CMItemCount numberFrames,
                                            AudioBufferList* bufferListInOut, MTAudioProcessingTapFlags* flagsOut,
                                            CMTimeRange* timeRangeOut, CMItemCount* numberFramesOut)
{
    if (tap == nullptr)
        return kMTAudioProcessingTapInvalidArgumentErr;
    return tap->GetSourceAudio(numberFrames, bufferListInOut, flagsOut, timeRangeOut, numberFramesOut);
}

MTAudioProcessingTap::MTAudioProcessingTap(const MTAudioProcessingTapCallbacks& callbacks,
                                           MTAudioProcessingTapCreationFlags flags)
    : m_Callbacks(callbacks), m_CreationFlags(flags)
{
    // Runs during construction, before the creator's tapOut is filled, so the client has only the
    // raw pointer to work with. Storage stays null when there is no init or it writes nothing.
    if (m_Callbacks.init != nullptr)
        m_Callbacks.init(this, m_Callbacks.clientInfo, &m_Storage);
}

MTAudioProcessingTap::~MTAudioProcessingTap()
{
    // A tap still prepared gets its unprepare before finalize, which is the last callback the
    // client sees.
    Unprepare();
    if (m_Callbacks.finalize != nullptr)
        m_Callbacks.finalize(this);
}

void MTAudioProcessingTap::Prepare(CMItemCount maxFrames, const AudioStreamBasicDescription& format)
{
    Unprepare();
    if (m_Callbacks.prepare != nullptr)
        m_Callbacks.prepare(this, maxFrames, &format);
    m_Prepared = true;
}

void MTAudioProcessingTap::Unprepare()
{
    // Makes repeated calls do nothing: each Prepare is matched by one unprepare at most, and a tap
    // never prepared gets none.
    if (!m_Prepared)
        return;
    if (m_Callbacks.unprepare != nullptr)
        m_Callbacks.unprepare(this);
    m_Prepared = false;
}

CMItemCount MTAudioProcessingTap::Process(CMItemCount numberFrames, AudioBufferList& buffers, const Source& source)
{
    // Points at the caller's function object without copying it, so it is cleared once the client
    // returns and a later request gets the not-processing error.
    m_Source = &source;
    CMItemCount framesOut = 0;
    MTAudioProcessingTapFlags flagsOut = 0;
    m_Callbacks.process(this, numberFrames, 0, &buffers, &framesOut, &flagsOut);
    m_Source = nullptr;
    // Holds the client's count within the block: for 4 frames, -1 becomes 0 and 9 becomes 4. A
    // client that sets no count yields 0.
    return framesOut < 0 ? 0 : framesOut > numberFrames ? numberFrames : framesOut;
}

OSStatus MTAudioProcessingTap::GetSourceAudio(CMItemCount numberFrames, AudioBufferList* buffers,
                                              MTAudioProcessingTapFlags* flagsOut, CMTimeRange* rangeOut,
                                              CMItemCount* framesOut)
{
    if (m_Source == nullptr)
        return kMTAudioProcessingTapNotProcessingErr;
    if (buffers == nullptr || numberFrames < 0)
        return kMTAudioProcessingTapInvalidArgumentErr;
    // Checked before the source runs, because the source relies on room for the asked frames: 4
    // frames need 16 bytes in each buffer. These early returns leave the outputs untouched.
    for (const AudioBuffer& buffer : buffers->mBuffers)
        if (buffer.mData == nullptr || buffer.mDataByteSize < numberFrames * sizeof(float))
            return kMTAudioProcessingTapInvalidArgumentErr;
    MTAudioProcessingTapFlags flags = 0;
    CMTimeRange range = kCMTimeRangeInvalid;
    CMItemCount frames = 0;
    // The source fills locals, so the client may pass null for results it does not want.
    const OSStatus status = (*m_Source)(numberFrames, *buffers, flags, range, frames);
    if (flagsOut != nullptr)
        *flagsOut = flags;
    if (rangeOut != nullptr)
        *rangeOut = range;
    // A failed source reports no frames, whatever count it set; flags and range are passed on as
    // it left them.
    if (framesOut != nullptr)
        *framesOut = status == kMTAudioProcessingTapNoErr ? frames : 0;
    return status;
}
