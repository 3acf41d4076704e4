#pragma once
// Audio processing taps. A tap holds its client's callbacks: init runs when the tap is made (its
// storage comes from there), finalize when its last reference goes, and prepare, process and
// unprepare run on the audio thread of the renderer that plays the tapped track. Inside process
// the client fetches the source block with `MTAudioProcessingTapGetSourceAudio`; what it leaves
// in the buffer list (and the frame count it returns) is what the track then plays. The audio is
// non-interleaved 32-bit float: one buffer a channel.
#include "Platform/CoreMedia/CMTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using OSStatus = int32_t;
using CMItemCount = int64_t;
inline constexpr OSStatus kMTAudioProcessingTapNoErr = 0;
inline constexpr OSStatus kMTAudioProcessingTapInvalidArgumentErr = -12780;
// Source audio asked for outside a process callback.
inline constexpr OSStatus kMTAudioProcessingTapNotProcessingErr = -12781;

using MTAudioProcessingTapFlags = uint32_t;
using MTAudioProcessingTapCreationFlags = uint32_t;
inline constexpr MTAudioProcessingTapCreationFlags kMTAudioProcessingTapCreationFlag_PreEffects = 1u << 0;
inline constexpr MTAudioProcessingTapCreationFlags kMTAudioProcessingTapCreationFlag_PostEffects = 1u << 1;
inline constexpr MTAudioProcessingTapFlags kMTAudioProcessingTapFlag_StartOfStream = 1u << 8;
inline constexpr MTAudioProcessingTapFlags kMTAudioProcessingTapFlag_EndOfStream = 1u << 9;

inline constexpr uint32_t kAudioFormatLinearPCM = 0x6c70636d; // 'lpcm'
inline constexpr uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;

struct AudioStreamBasicDescription
{
    double mSampleRate = 0.0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
};

struct AudioBuffer
{
    uint32_t mNumberChannels = 1;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

struct AudioBufferList
{
    std::vector<AudioBuffer> mBuffers;
};

class MTAudioProcessingTap;
using MTAudioProcessingTapRef = std::shared_ptr<MTAudioProcessingTap>;

struct MTAudioProcessingTapCallbacks
{
    int32_t version = 0;
    void* clientInfo = nullptr;
    void (*init)(MTAudioProcessingTap* tap, void* clientInfo, void** tapStorageOut) = nullptr;
    void (*finalize)(MTAudioProcessingTap* tap) = nullptr;
    void (*prepare)(MTAudioProcessingTap* tap, CMItemCount maxFrames,
                    const AudioStreamBasicDescription* processingFormat) = nullptr;
    void (*unprepare)(MTAudioProcessingTap* tap) = nullptr;
    void (*process)(MTAudioProcessingTap* tap, CMItemCount numberFrames, MTAudioProcessingTapFlags flags,
                    AudioBufferList* bufferListInOut, CMItemCount* numberFramesOut,
                    MTAudioProcessingTapFlags* flagsOut) = nullptr;
};

inline constexpr int32_t kMTAudioProcessingTapCallbacksVersion_0 = 0;

// Fails (invalid argument, no tap) without a process callback or for a version other than 0.
OSStatus MTAudioProcessingTapCreate(const MTAudioProcessingTapCallbacks* callbacks,
                                    MTAudioProcessingTapCreationFlags flags, MTAudioProcessingTapRef* tapOut);
void* MTAudioProcessingTapGetStorage(MTAudioProcessingTap* tap);
// From inside the process callback only: the source block (up to the asked frames) into the
// list's buffers, its frame count and its time range in the track (a range of zero duration is a
// flush: the renderer starts over after a seek or a restart).
OSStatus MTAudioProcessingTapGetSourceAudio(MTAudioProcessingTap* tap, CMItemCount numberFrames,
                                            AudioBufferList* bufferListInOut, MTAudioProcessingTapFlags* flagsOut,
                                            CMTimeRange* timeRangeOut, CMItemCount* numberFramesOut);

class MTAudioProcessingTap
{
  public:
    // The renderer's source: fills the list (each buffer has room for the asked frames), sets the
    // frames given and the range; an error status when it cannot.
    using Source =
        std::function<OSStatus(CMItemCount numberFrames, AudioBufferList& buffers, MTAudioProcessingTapFlags& flags,
                               CMTimeRange& range, CMItemCount& framesOut)>;

    MTAudioProcessingTap(const MTAudioProcessingTapCallbacks& callbacks, MTAudioProcessingTapCreationFlags flags);
    ~MTAudioProcessingTap();
    MTAudioProcessingTap(const MTAudioProcessingTap&) = delete;
    MTAudioProcessingTap& operator=(const MTAudioProcessingTap&) = delete;

    void* Storage() const { return m_Storage; }
    MTAudioProcessingTapCreationFlags CreationFlags() const { return m_CreationFlags; }
    bool IsPrepared() const { return m_Prepared; }

    // The renderer's side, on its audio thread. Prepare again with another format unprepares first.
    void Prepare(CMItemCount maxFrames, const AudioStreamBasicDescription& format);
    void Unprepare();
    // Runs one block through the client: `buffers` has one buffer a channel with room for
    // `numberFrames`; the source is asked from inside. Returns the frames the client gave back.
    CMItemCount Process(CMItemCount numberFrames, AudioBufferList& buffers, const Source& source);

    OSStatus GetSourceAudio(CMItemCount numberFrames, AudioBufferList* buffers, MTAudioProcessingTapFlags* flagsOut,
                            CMTimeRange* rangeOut, CMItemCount* framesOut);

  private:
    MTAudioProcessingTapCallbacks m_Callbacks;
    MTAudioProcessingTapCreationFlags m_CreationFlags;
    void* m_Storage = nullptr;
    bool m_Prepared = false;
    const Source* m_Source = nullptr;
};
