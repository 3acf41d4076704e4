#pragma once
// One event of an animation clip: a script method to call at a time of the clip, with the
// parameters it may take. The three context pointers are set only while the event is delivered.
#include "Managed/EngineApi/animation/AnimationModuleAnimator.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

class Object;

struct AnimationEvent
{
    using is_trivially_relocatable = std::true_type;
    float time = 0.0f;
    EngineString functionName;
    EngineString data;
    InstanceID objectReferenceParameter = kInstanceIDNone;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    // Stored and carried; delivery does not read it.
    int32_t messageOptions = 0;

    // The legacy animation state that sends the event; animator events have none.
    Object* stateSender = nullptr;
    const Managed::VorunEngine::AnimatorStateInfo* animatorStateInfo = nullptr;
    const Managed::VorunEngine::AnimatorClipInfo* animatorClipInfo = nullptr;

    AnimationEvent() : functionName(MemLabelId(kMemAnimation)), data(MemLabelId(kMemAnimation)) {}

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("time", time);
        transfer.Transfer("functionName", functionName);
        transfer.Transfer("data", data);
        transfer.TransferObjectReference("objectReferenceParameter", "PPtr<Object>", objectReferenceParameter);
        transfer.Transfer("floatParameter", floatParameter);
        transfer.Transfer("intParameter", intParameter);
        transfer.Transfer("messageOptions", messageOptions);
    }
};
