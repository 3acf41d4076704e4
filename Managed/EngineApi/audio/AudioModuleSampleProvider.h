#pragma once
// VorunEngine.Experimental.Audio.AudioSampleProvider: the managed face of a native sample queue.
// Its events run on the thread that queued the frames; Dispose and the finaliser drop the native
// side's reference to this object.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine::Experimental::Audio
{
struct AudioSampleProvider;

// AudioSampleProvider.SampleFramesEventHandler (provider, uint sampleFrameCount).
struct SampleFramesEventHandler : System::MulticastDelegate
{
};

// AudioSampleProvider.NativeConsumeFunction (uint providerId, IntPtr interleavedSampleFrames,
// uint sampleFrameCount) → uint.
struct NativeConsumeFunction : System::MulticastDelegate
{
};

struct AudioSampleProvider : System::Object
{
    // The native provider's id; 0 once disposed.
    uint32_t m_Id;
    SampleFramesEventHandler* framesAvailable;
    SampleFramesEventHandler* framesOverflow;

    uint32_t get_id() { return m_Id; }
    void add_framesAvailable(SampleFramesEventHandler* value);
    void remove_framesAvailable(SampleFramesEventHandler* value);
    void add_framesOverflow(SampleFramesEventHandler* value);
    void remove_framesOverflow(SampleFramesEventHandler* value);
    void InvokeSampleFramesAvailable(uint32_t sampleFrameCount);
    void InvokeSampleFramesOverflow(uint32_t droppedSampleFrameCount);
    // Only the first call reaches the native side; every call withdraws the finaliser.
    void Dispose();
    void Finalize();
    static void InternalSetScriptingPtr(uint32_t providerId, AudioSampleProvider* provider);
};
} // namespace Managed::VorunEngine::Experimental::Audio
