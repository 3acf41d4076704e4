/*
 * Attaches plugin extensions to audio sources and listeners and drives them from Update. The Add
 * methods look for a registered entry whose plugin name matches the selected plugin, create the
 * extension and link it with its owner; the spatializer ones then copy stored properties into it.
 * PrepareToPlay puts a source extension on the update list, and Update ticks the list and drops
 * extensions whose source has stopped. An extension's updateSlot must stay equal to its index in
 * that list, or -1 when it isn't on it. All state is static and no lock guards it.
 */
#include "Managed/EngineApi/audio/AudioModuleExtensionManager.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/audio/AudioModuleSettings.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// The class initialiser, which C# runs before the first static member.
void EnsureStatics() { torvic_class_init(TorvicClassOf<AudioExtensionManager>()); }

// Turns a string into a property name so that names can be compared by their integer id.
PropertyName NameOf(TorvicString* name)
{
    PropertyName id{0};
    id.ConstructFromName(name);
    return id;
}

TorvicString* TypeName(System::Type* type) { return type != nullptr ? type->get_Name() : nullptr; }

template <class Extension> bool IsNull(Extension* extension)
{
    // Goes through the engine's own equality and not a pointer comparison, so that operator
    // decides what counts as null.
    return VorunEngine::Object::op_Equality(extension, nullptr);
}

// Step 2 of the copy: every property whose extension name is the group goes to the extension.
template <class Owner, class Extension> void CopyProperties(Owner* owner, Extension* extension, PropertyName group)
{
    // Raises the managed exception here, since native code would otherwise read through a null
    // pointer.
    if (owner == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < owner->GetNumExtensionProperties(); ++i)
    {
        if (owner->ReadExtensionName(i).id != group.id)
            continue;
        const PropertyName propertyName = owner->ReadExtensionPropertyName(i);
        const float value = owner->ReadExtensionPropertyValue(i);
        // The call is virtual, so an extension class that overrides WriteProperty receives the
        // value.
        TorvicCallVirtual<&Extension::WriteProperty>(extension, propertyName, value);
    }
    // Cleared only after the loop, because the loop reads the properties by index and removing
    // some on the way would shift the rest.
    owner->ClearExtensionProperties(group);
}
} // namespace

// Runs as the class's static constructor. The lists must exist before any other method asks for
// their count, and a group id of 0 stands for a group not chosen yet.
void AudioExtensionManager::InitializeStatics()
{
    s_ListenerSpatializerEntries = List<AudioSpatializerExtensionEntry*>::New();
    s_SourceSpatializerEntries = List<AudioSpatializerExtensionEntry*>::New();
    s_AmbisonicEntries = List<AudioAmbisonicExtensionEntry*>::New();
    s_SourceExtensionsToUpdate = List<AudioSourcePluginExtension*>::New();
    s_NextStopCheckIndex = 0;
    s_BuiltinsRegistered = false;
    s_SourcePropertyGroup = PropertyName{0};
    s_ListenerPropertyGroup = PropertyName{0};
}

VorunEngine::Object* AudioExtensionManager::GetAudioListener()
{
    static std::atomic<VorunEngine::Object* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.AudioExtensionManager::GetAudioListener()")();
}

AudioSourcePluginExtension* AudioExtensionManager::AddSourceSpatializerExtension(AudioSource* source)
{
    // The fields are read as plain C++ statics below, which doesn't start the class initialiser by
    // itself.
    EnsureStatics();
    if (source == nullptr)
        TorvicRaiseNullReference();
    // A source that doesn't have spatialization switched on gets no extension, not even one that
    // was attached earlier.
    if (!source->get_spatializeInternal())
        return nullptr;
    // Makes repeated calls harmless: the extension already attached is returned and no second one
    // is created.
    if (!IsNull(source->spatializerExtension))
        return source->spatializerExtension;
    EnsureBuiltinDefinitions();
    for (int32_t i = 0; i < s_SourceSpatializerEntries->get_Count(); ++i)
    {
        AudioSpatializerExtensionEntry* entry = s_SourceSpatializerEntries->get_Item(i);
        if (NameOf(AudioSettings::GetSpatializerPluginName()).id != entry->pluginName.id)
            continue;
        System::Type* type = entry->typeInfo->GetExtensionType();
        AudioSourcePluginExtension* extension = source->CreateSpatializerExtension(type);
        // If creation fails, the search goes on, so a later entry for the same plugin can still
        // supply the extension.
        if (IsNull(extension))
            continue;
        // The link must be set before the copy, which reads the properties from extension->source
        // and raises if that is null.
        extension->source = source;
        source->spatializerExtension = extension;
        CopySourceExtensionProperties(extension, TypeName(type));
        return extension;
    }
    return nullptr;
}

// Works like the source spatializer search, but matches the ambisonic decoder's name, doesn't ask
// whether the source is spatialized and copies no properties.
AudioSourcePluginExtension* AudioExtensionManager::AddAmbisonicDecoderExtension(AudioSource* source)
{
    EnsureStatics();
    if (source == nullptr)
        TorvicRaiseNullReference();
    if (!IsNull(source->ambisonicExtension))
        return source->ambisonicExtension;
    EnsureBuiltinDefinitions();
    for (int32_t i = 0; i < s_AmbisonicEntries->get_Count(); ++i)
    {
        AudioAmbisonicExtensionEntry* entry = s_AmbisonicEntries->get_Item(i);
        if (NameOf(AudioSettings::GetAmbisonicDecoderPluginName()).id != entry->pluginName.id)
            continue;
        AudioSourcePluginExtension* extension = source->CreateAmbisonicExtension(entry->typeInfo->GetExtensionType());
        if (IsNull(extension))
            continue;
        extension->source = source;
        source->ambisonicExtension = extension;
        return extension;
    }
    return nullptr;
}

AudioListenerPluginExtension* AudioExtensionManager::AddListenerSpatializerExtension(AudioListener* listener)
{
    EnsureStatics();
    if (listener == nullptr)
        TorvicRaiseNullReference();
    if (!IsNull(listener->spatializerExtension))
        return listener->spatializerExtension;
    EnsureBuiltinDefinitions();
    for (int32_t i = 0; i < s_ListenerSpatializerEntries->get_Count(); ++i)
    {
        AudioSpatializerExtensionEntry* entry = s_ListenerSpatializerEntries->get_Item(i);
        // An entry is skipped only if it matches neither plugin, so a listener extension can
        // belong to the spatializer or to the ambisonic decoder.
        if (NameOf(AudioSettings::GetSpatializerPluginName()).id != entry->pluginName.id &&
            NameOf(AudioSettings::GetAmbisonicDecoderPluginName()).id != entry->pluginName.id)
            continue;
        System::Type* type = entry->typeInfo->GetExtensionType();
        AudioListenerPluginExtension* extension = listener->CreateSpatializerExtension(type);
        if (IsNull(extension))
            continue;
        // Set first for the same reason as with sources: the copy takes its properties from
        // extension->listener.
        extension->listener = listener;
        listener->spatializerExtension = extension;
        CopyListenerExtensionProperties(extension, TypeName(type));
        return extension;
    }
    return nullptr;
}

void AudioExtensionManager::CopySourceExtensionProperties(AudioSourcePluginExtension* extension,
                                                          TorvicString* extensionName)
{
    EnsureStatics();
    if (extension == nullptr)
        TorvicRaiseNullReference();
    // The id is 0 only until a name has been stored; from then on the stored group is used.
    if (s_SourcePropertyGroup.id == 0)
        s_SourcePropertyGroup = NameOf(extensionName);
    CopyProperties(extension->source, extension, s_SourcePropertyGroup);
}

void AudioExtensionManager::CopyListenerExtensionProperties(AudioListenerPluginExtension* extension,
                                                            TorvicString* extensionName)
{
    EnsureStatics();
    if (extension == nullptr)
        TorvicRaiseNullReference();
    if (s_ListenerPropertyGroup.id == 0)
        s_ListenerPropertyGroup = NameOf(extensionName);
    CopyProperties(extension->listener, extension, s_ListenerPropertyGroup);
}

void AudioExtensionManager::PrepareToPlay(AudioSourcePluginExtension* extension)
{
    EnsureStatics();
    // Having no extension is an ordinary case here, whereas TrackSourceExtension raises on null.
    if (IsNull(extension))
        return;
    // OnPlay runs on every call, even if the extension is already on the update list and tracking
    // changes nothing.
    TorvicCallVirtual<&AudioSourcePluginExtension::OnPlay>(extension);
    TrackSourceExtension(extension);
}

void AudioExtensionManager::TrackSourceExtension(AudioSourcePluginExtension* extension)
{
    EnsureStatics();
    EnsureBuiltinDefinitions();
    if (extension == nullptr)
        TorvicRaiseNullReference();
    // Keeps an extension on the list at most once; a second entry would tick it twice per update.
    if (extension->updateSlot != -1)
        return;
    s_SourceExtensionsToUpdate->Add(extension);
    // Add appends, so the new index is the count less one: the first extension gets slot 0.
    extension->updateSlot = s_SourceExtensionsToUpdate->get_Count() - 1;
}

// Removes in constant time by moving the last entry into the freed slot, so the list's order is
// not kept. With four entries, removing slot 1 moves the one from slot 3 there, sets its
// updateSlot to 1 and shortens the list to three.
void AudioExtensionManager::UntrackSourceExtension(AudioSourcePluginExtension* extension)
{
    EnsureStatics();
    if (extension == nullptr)
        TorvicRaiseNullReference();
    const int32_t slot = extension->updateSlot;
    const int32_t count = s_SourceExtensionsToUpdate->get_Count();
    // An extension that isn't tracked has slot -1 and leaves the list untouched.
    if (slot >= 0 && slot < count)
    {
        AudioSourcePluginExtension* last = s_SourceExtensionsToUpdate->get_Item(count - 1);
        s_SourceExtensionsToUpdate->set_Item(slot, last);
        last->updateSlot = slot;
        s_SourceExtensionsToUpdate->RemoveAt(count - 1);
    }
    // Must come after the move: if the extension is itself the last entry, last->updateSlot has
    // just written its old slot back.
    extension->updateSlot = -1;
}

void AudioExtensionManager::Update()
{
    EnsureStatics();
    EnsureBuiltinDefinitions();
    VorunEngine::Object* found = GetAudioListener();
    // The class must be exactly AudioListener before the cast; an object of any other class is
    // treated as no listener.
    AudioListener* listener = found != nullptr && found->klass == TorvicClassOf<AudioListener>()
                                  ? static_cast<AudioListener*>(found)
                                  : nullptr;
    if (!IsNull(listener))
    {
        // Creates the extension on the first update that can supply one and returns the same one
        // afterwards.
        AudioListenerPluginExtension* extension = AddListenerSpatializerExtension(listener);
        if (!IsNull(extension))
            TorvicCallVirtual<&AudioListenerPluginExtension::OnTick>(extension);
    }

    // The count is read again on each pass, so an extension that a tick appends is ticked in this
    // update too.
    for (int32_t i = 0; i < s_SourceExtensionsToUpdate->get_Count(); ++i)
        TorvicCallVirtual<&AudioSourcePluginExtension::OnTick>(s_SourceExtensionsToUpdate->get_Item(i));

    // The stop check visits a few entries per update, the whole list in about eight updates.
    if (s_NextStopCheckIndex >= s_SourceExtensionsToUpdate->get_Count())
        s_NextStopCheckIndex = 0;
    const int32_t count = s_SourceExtensionsToUpdate->get_Count();
    if (count < 1)
        return;
    // At least one entry is examined. With 20 entries it is 20 / 8 + 1 = 3 per update, so a full
    // round takes seven updates.
    const int32_t examined = count / 8 + 1;
    // The count is tested again because untracking inside the loop can empty the list before all
    // checks are used up.
    for (int32_t n = 0; n < examined && s_SourceExtensionsToUpdate->get_Count() > 0; ++n)
    {
        AudioSourcePluginExtension* extension = s_SourceExtensionsToUpdate->get_Item(s_NextStopCheckIndex);
        AudioSource* source = extension->source;
        // The null test comes first so that a missing source is never asked whether it is enabled
        // or playing.
        if (IsNull(source) || !source->get_enabled() || !source->get_isPlaying())
        {
            TorvicCallVirtual<&AudioSourcePluginExtension::OnStop>(extension);
            // Untracking moves the last entry into this position, so the index stays put and that
            // entry is checked next; advancing would pass over it.
            UntrackSourceExtension(extension);
        }
        else
            ++s_NextStopCheckIndex;
        // Wraps after a step or a removal at the end: if index 4 of five entries is removed, four
        // remain and the index returns to 0.
        if (s_NextStopCheckIndex >= s_SourceExtensionsToUpdate->get_Count())
            s_NextStopCheckIndex = 0;
    }
}

void AudioExtensionManager::EnsureBuiltinDefinitions()
{
    EnsureStatics();
    if (s_BuiltinsRegistered)
        return;
    s_BuiltinsRegistered = true;
}

TORVIC_CLASS(kAudioModuleAssembly, AudioExtensionManager, System::Object, "VorunEngine", "AudioExtensionManager",
             kCoreModuleStaticClass)
{
    StaticField("listenerSpatializerEntries", &AudioExtensionManager::s_ListenerSpatializerEntries,
                kTorvicFieldPrivate);
    StaticField("sourceSpatializerEntries", &AudioExtensionManager::s_SourceSpatializerEntries, kTorvicFieldPrivate);
    StaticField("ambisonicEntries", &AudioExtensionManager::s_AmbisonicEntries, kTorvicFieldPrivate);
    StaticField("sourceExtensionsToUpdate", &AudioExtensionManager::s_SourceExtensionsToUpdate, kTorvicFieldPrivate);
    StaticField("nextStopCheckIndex", &AudioExtensionManager::s_NextStopCheckIndex, kTorvicFieldPrivate);
    StaticField("builtinsRegistered", &AudioExtensionManager::s_BuiltinsRegistered, kTorvicFieldPrivate);
    StaticField("sourcePropertyGroup", &AudioExtensionManager::s_SourcePropertyGroup, kTorvicFieldPrivate);
    StaticField("listenerPropertyGroup", &AudioExtensionManager::s_ListenerPropertyGroup, kTorvicFieldPrivate);
    // Registers the initialiser that torvic_class_init runs on behalf of EnsureStatics.
    StaticConstructor<&AudioExtensionManager::InitializeStatics>();
    Method<&AudioExtensionManager::GetAudioListener>("GetAudioListener", kTorvicMethodPrivate);
    Method<&AudioExtensionManager::AddSourceSpatializerExtension>("AddSourceSpatializerExtension");
    Method<&AudioExtensionManager::AddAmbisonicDecoderExtension>("AddAmbisonicDecoderExtension");
    Method<&AudioExtensionManager::AddListenerSpatializerExtension>("AddListenerSpatializerExtension");
    Method<&AudioExtensionManager::CopySourceExtensionProperties>("CopySourceExtensionProperties");
    Method<&AudioExtensionManager::CopyListenerExtensionProperties>("CopyListenerExtensionProperties");
    Method<&AudioExtensionManager::PrepareToPlay>("PrepareToPlay");
    Method<&AudioExtensionManager::TrackSourceExtension>("TrackSourceExtension");
    Method<&AudioExtensionManager::UntrackSourceExtension>("UntrackSourceExtension");
    Method<&AudioExtensionManager::Update>("Update");
    Method<&AudioExtensionManager::EnsureBuiltinDefinitions>("EnsureBuiltinDefinitions");
}
} // namespace Managed::VorunEngine
