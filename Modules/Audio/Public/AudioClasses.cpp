/*
 * Adds the audio module's six classes to the type registry, with SampleClip, the base of
 * AudioClip, registered before it.
 */
#include "Modules/Audio/Public/AudioClasses.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistration.h"

void RegisterAudioClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(AudioManager);
    REGISTER_CLASS(SampleClip);
    REGISTER_CLASS(AudioClip);
    REGISTER_CLASS(AudioBehaviour);
    REGISTER_CLASS(AudioListener);
    REGISTER_CLASS(AudioSource);
}
