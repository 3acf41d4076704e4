#pragma once
// One pair of an override controller's list: a clip of its base controller and the clip played in
// its place, both instance ids (0 for none).
#include "Runtime/Serialize/Transfer/InstanceID.h"

struct AnimationClipOverride
{
    InstanceID m_OriginalClip = kInstanceIDNone;
    InstanceID m_OverrideClip = kInstanceIDNone;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.TransferObjectReference("m_OriginalClip", "PPtr<AnimationClip>", m_OriginalClip);
        transfer.TransferObjectReference("m_OverrideClip", "PPtr<AnimationClip>", m_OverrideClip);
    }
};
