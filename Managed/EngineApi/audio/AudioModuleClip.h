#pragma once
// VorunEngine.AudioClip: the clip's length and ambisonic flag, and the PCM callbacks a clip made
// with script callbacks forwards. The two entry points run on the audio kit's streaming thread
// (attached to the runtime by the engine) and touch only the clip's own delegates.
#include "Managed/EngineApi/core/CoreModuleObject.h"

namespace Managed::VorunEngine
{
// AudioClip.PcmReadHandler (float[] data) and AudioClip.PcmSeekHandler (int position).
struct PcmReadHandler : System::MulticastDelegate
{
};
struct PcmSeekHandler : System::MulticastDelegate
{
};

struct AudioClip : Object
{
    PcmReadHandler* pcmReadCallback;
    PcmSeekHandler* pcmSeekCallback;

    void Construct();
    float get_length();
    bool get_ambisonic();
    // The handler writes the samples into the array it is given; without one nothing happens.
    void InvokePCMReaderCallback_Internal(TorvicArrayOf<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);
};
} // namespace Managed::VorunEngine
