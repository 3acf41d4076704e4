#include "Managed/EngineApi/audio/AudioModuleSampleProvider.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleFinalization.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGC.h"

#include <atomic>

namespace Managed::VorunEngine::Experimental::Audio
{
namespace
{
SampleFramesEventHandler* Combined(SampleFramesEventHandler* list, SampleFramesEventHandler* value)
{
    return static_cast<SampleFramesEventHandler*>(System::Delegate::Combine(list, value));
}

SampleFramesEventHandler* Removed(SampleFramesEventHandler* list, SampleFramesEventHandler* value)
{
    return static_cast<SampleFramesEventHandler*>(System::Delegate::Remove(list, value));
}
} // namespace

void AudioSampleProvider::add_framesAvailable(SampleFramesEventHandler* value)
{
    framesAvailable = Combined(framesAvailable, value);
}

void AudioSampleProvider::remove_framesAvailable(SampleFramesEventHandler* value)
{
    framesAvailable = Removed(framesAvailable, value);
}

void AudioSampleProvider::add_framesOverflow(SampleFramesEventHandler* value)
{
    framesOverflow = Combined(framesOverflow, value);
}

void AudioSampleProvider::remove_framesOverflow(SampleFramesEventHandler* value)
{
    framesOverflow = Removed(framesOverflow, value);
}

void AudioSampleProvider::InvokeSampleFramesAvailable(uint32_t sampleFrameCount)
{
    if (framesAvailable != nullptr)
        System::TorvicInvokeDelegate(framesAvailable, this, sampleFrameCount);
}

void AudioSampleProvider::InvokeSampleFramesOverflow(uint32_t droppedSampleFrameCount)
{
    if (framesOverflow != nullptr)
        System::TorvicInvokeDelegate(framesOverflow, this, droppedSampleFrameCount);
}

void AudioSampleProvider::Dispose()
{
    if (m_Id != 0)
    {
        InternalSetScriptingPtr(m_Id, nullptr);
        m_Id = 0;
    }
    System::GC::SuppressFinalize(this);
}

void AudioSampleProvider::Finalize()
{
    ReleaseThenFinalize(*this, [this] { Dispose(); });
}

void AudioSampleProvider::InternalSetScriptingPtr(uint32_t providerId, AudioSampleProvider* provider)
{
    static std::atomic<void (*)(uint32_t, AudioSampleProvider*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr("
                             "System.UInt32,VorunEngine.Experimental.Audio.AudioSampleProvider)")(providerId, provider);
}

TORVIC_CLASS(kAudioModuleAssembly, AudioSampleProvider, System::Object, "VorunEngine.Experimental.Audio",
             "AudioSampleProvider", kCoreModuleClass | kTorvicTypeSealed)
{
    Implements<System::IDisposable>();
    Field("id", &AudioSampleProvider::m_Id, kTorvicFieldPrivate);
    Field("framesAvailable", &AudioSampleProvider::framesAvailable, kTorvicFieldPrivate);
    Field("framesOverflow", &AudioSampleProvider::framesOverflow, kTorvicFieldPrivate);
    Method<&AudioSampleProvider::get_id>("get_id", kCoreModuleAccessor);
    Method<&AudioSampleProvider::add_framesAvailable>("add_framesAvailable", kCoreModuleAccessor);
    Method<&AudioSampleProvider::remove_framesAvailable>("remove_framesAvailable", kCoreModuleAccessor);
    Method<&AudioSampleProvider::add_framesOverflow>("add_framesOverflow", kCoreModuleAccessor);
    Method<&AudioSampleProvider::remove_framesOverflow>("remove_framesOverflow", kCoreModuleAccessor);
    Method<&AudioSampleProvider::InvokeSampleFramesAvailable>("InvokeSampleFramesAvailable", kTorvicMethodPrivate);
    Method<&AudioSampleProvider::InvokeSampleFramesOverflow>("InvokeSampleFramesOverflow", kTorvicMethodPrivate);
    Method<&AudioSampleProvider::Dispose>("Dispose");
    Finalizer<&AudioSampleProvider::Finalize>();
    Method<&AudioSampleProvider::InternalSetScriptingPtr>("InternalSetScriptingPtr", kTorvicMethodPrivate);
}

TORVIC_CLASS(kAudioModuleAssembly, SampleFramesEventHandler, System::MulticastDelegate, "", "SampleFramesEventHandler",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AudioSampleProvider>();
}

TORVIC_CLASS(kAudioModuleAssembly, NativeConsumeFunction, System::MulticastDelegate, "", "NativeConsumeFunction",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AudioSampleProvider>();
}
} // namespace Managed::VorunEngine::Experimental::Audio
