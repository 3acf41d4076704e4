#pragma once
// The base of the audio components; no data of its own. Main thread.
#include "Runtime/BaseClasses/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour)
  public:
    static constexpr PersistentTypeID kClassID = 180;

    explicit AudioBehaviour(MemLabelId label) : Behaviour(label) {}
};
