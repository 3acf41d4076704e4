/*
 * Finds a voice clip by its asset name in a list and plays it through the audio source on the same
 * game object. Awake has to run before PlayClip or Stop, because it looks up the source they both
 * use and publishes the shared instance. The registration at the end exposes the fields and
 * methods to scripts by name.
 */
#include "Samples/Demo/Scripts/AudioClipLibrary.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <string>

namespace Managed::Demo
{
using VorunEngine::AR::NotNull;
using VorunEngine::AR::SameText;
using VorunEngine::AR::ScriptText;

namespace
{
constexpr char kPlayPrefix[] = "AudioClipLibrary: play ";
constexpr char kFoundText[] = " found ";
} // namespace

void AudioClipLibrary::Awake()
{
    // The component that wakes last is the one Instance refers to.
    Instance = this;
    source = GetComponent<VorunEngine::AudioSource>();
}

void AudioClipLibrary::PlayClip(TorvicString* clipName)
{
    VorunEngine::AudioClip* found = nullptr;
    TorvicArrayOf<VorunEngine::AudioClip*>* all = NotNull(clips);
    // The loop runs to the end even after a match, so with the same name at entries 1 and 4 it is
    // entry 4 that plays.
    for (int32_t i = 0; i < TorvicArrayLength(all); ++i)
    {
        VorunEngine::AudioClip* clip = NotNull(TorvicArrayAt(all, i));
        if (SameText(clip->get_name(), clipName))
            found = clip;
    }
    const std::string shown = found != nullptr ? TorvicStringToUtf8(VorunEngine::Object::ToString(found)) : "";
    const std::string line = kPlayPrefix + TorvicStringToUtf8(clipName) + kFoundText + shown;
    VorunEngine::Debug::Log(reinterpret_cast<System::Object*>(ScriptText(line.c_str())));
    // An unknown name has been logged with nothing after "found" by now, and the source is left as
    // it was.
    if (found == nullptr)
        return;
    NotNull(source)->set_clip(found);
    source->Play();
}

void AudioClipLibrary::Stop() { NotNull(source)->Stop(); }

TORVIC_CLASS(kDemoScriptAssembly, AudioClipLibrary, VorunEngine::MonoBehaviour, "Demo", "AudioClipLibrary",
             kTorvicTypePublic)
{
    using T = AudioClipLibrary;
    StaticField("Instance", &T::Instance);
    Field("source", &T::source, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("clips", &T::clips);
    Method<&T::Awake>("Awake", kTorvicMethodPrivate);
    Method<&T::PlayClip>("PlayClip");
    Method<&T::Stop>("Stop");
}
} // namespace Managed::Demo
