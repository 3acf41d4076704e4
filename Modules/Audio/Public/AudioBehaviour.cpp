#include "Modules/Audio/Public/AudioBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

IMPLEMENT_OBJECT_CLASS(AudioBehaviour, Behaviour, "Audio", AudioBehaviour::kClassID, kClassAbstract)
