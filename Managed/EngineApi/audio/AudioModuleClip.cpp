/*
 * Connects AudioClip to native code in both directions. The two getters call into the engine, and
 * the two Invoke methods pass the engine's PCM requests on to the script delegates stored in the
 * clip. The registrations at the end give these members and the nested delegate types their
 * managed names.
 */
#include "Managed/EngineApi/audio/AudioModuleClip.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
void AudioClip::Construct()
{
    // Null means that no script callback is set, which both Invoke methods test before forwarding.
    pcmReadCallback = nullptr;
    pcmSeekCallback = nullptr;
    Object::Construct();
}

float AudioClip::get_length()
{
    // The slot is static, so all clips share one cached entry point; it is atomic because calls
    // may come from more than one thread.
    static std::atomic<float (*)(AudioClip*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioClip::get_length()")(this);
}

bool AudioClip::get_ambisonic()
{
    static std::atomic<bool (*)(AudioClip*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioClip::get_ambisonic()")(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(TorvicArrayOf<float>* data)
{
    // A clip without a reader leaves the array as it was, so the caller keeps whatever the samples
    // held before.
    if (pcmReadCallback != nullptr)
        System::TorvicInvokeDelegate(pcmReadCallback, data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (pcmSeekCallback != nullptr)
        System::TorvicInvokeDelegate(pcmSeekCallback, position);
}

TORVIC_CLASS(kAudioModuleAssembly, AudioClip, Object, "VorunEngine", "AudioClip", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("pcmReadCallback", &AudioClip::pcmReadCallback, kTorvicFieldPrivate);
    Field("pcmSeekCallback", &AudioClip::pcmSeekCallback, kTorvicFieldPrivate);
    Constructor<&AudioClip::Construct>();
    Method<&AudioClip::get_length>("get_length", kCoreModuleAccessor);
    Method<&AudioClip::get_ambisonic>("get_ambisonic", kCoreModuleAccessor);
    Method<&AudioClip::InvokePCMReaderCallback_Internal>("InvokePCMReaderCallback_Internal", kTorvicMethodPrivate);
    Method<&AudioClip::InvokePCMSetPositionCallback_Internal>("InvokePCMSetPositionCallback_Internal",
                                                              kTorvicMethodPrivate);
}

// The namespace is left empty because the type is nested and is named through AudioClip.
TORVIC_CLASS(kAudioModuleAssembly, PcmReadHandler, System::MulticastDelegate, "", "PcmReadHandler",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AudioClip>();
}

TORVIC_CLASS(kAudioModuleAssembly, PcmSeekHandler, System::MulticastDelegate, "", "PcmSeekHandler",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AudioClip>();
}
} // namespace Managed::VorunEngine
