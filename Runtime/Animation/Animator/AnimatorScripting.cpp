// The Animator operations scripts call: parameter writes by id over every controller playable,
// state queries of the first one, jump requests, speed and name ids. Main thread, except
// StringToHash.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// The Animator's answer without a bound output or a controller playable, else the OR of
// `write` over its controller playables.
template <typename Write> int32_t WriteParameterOfAll(const Animator& animator, Write write)
{
    // An Animator that is not bound returns before any playable is collected. With bound playables
    // but an empty collected list, no write runs and the result stays 0.
    if (!animator.HasBoundPlayables())
        return Animator::kParameterNotBound;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    animator.CollectControllerPlayables(playables);
    int32_t result = 0;
    // The loop does not stop at the first problem: a playable that reports one does not keep the
    // later ones from getting the write. Two playables that return the same code still give just
    // that code.
    for (AnimatorControllerPlayable* playable : playables)
        result |= write(*playable);
    return result;
}
} // namespace

int32_t Animator::StringToHash(const char* name)
{
    // strlen needs a real string, so null is answered here with 0.
    if (name == nullptr)
        return 0;
    // The cast keeps the bits, so a CRC of 0x80000000 reaches scripts as -2147483648. Play casts
    // its hash back to uint32_t and gets the same bits again.
    return static_cast<int32_t>(CRC32(name, std::strlen(name)));
}

int32_t Animator::SetFloatByHash(uint32_t id, float value)
{
    return WriteParameterOfAll(*this, [&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}

int32_t Animator::SetTriggerByHash(uint32_t id)
{
    return WriteParameterOfAll(*this, [&](AnimatorControllerPlayable& p) { return p.SetTrigger(id); });
}

int32_t Animator::ResetTriggerByHash(uint32_t id)
{
    return WriteParameterOfAll(*this, [&](AnimatorControllerPlayable& p) { return p.ResetTrigger(id); });
}

void Animator::ReportParameterResult(int32_t result, const char* name) const
{
    // The %s in the messages needs a string that is not null.
    const char* shown = name != nullptr ? name : "";
    EngineString message;
    switch (result)
    {
    case AnimatorControllerPlayable::kParameterDrivenByCurve:
        message = FormatString("Parameter '%s' is controlled by a curve.", shown);
        break;
    case AnimatorControllerPlayable::kParameterNotFound:
        message = FormatString("Parameter '%s' does not exist.", shown);
        break;
    case AnimatorControllerPlayable::kParameterWrongType:
        message = FormatString("Parameter type '%s' does not match.", shown);
        break;
    // A result without a case of its own returns here, before anything is logged.
    default: return;
    }
    WarningStringObject(message.c_str(), GetInstanceID());
}

// Asks only the first collected playable, unlike the parameter writes. On each false return the
// caller's struct keeps its old contents, because the query fills a local that is copied out on
// success.
bool Animator::GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorControllerPlayable::StateInfo& out) const
{
    if (!HasBoundPlayables())
        return false;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    CollectControllerPlayables(playables);
    if (playables.empty())
        return false;
    // The playable writes only after every check passed.
    AnimatorControllerPlayable::StateInfo found;
    if (!playables[0]->GetStateInfo(layer, which, found))
        return false;
    out = found;
    return true;
}

void Animator::Play(int32_t layer, int32_t stateHash, float normalizedTime)
{
    // Without a controller or its playable the request is dropped, not stored for later. Otherwise
    // every collected playable receives the same jump.
    if (m_Controller == kInstanceIDNone || GetControllerPlayable() == nullptr)
        return;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    CollectControllerPlayables(playables);
    for (AnimatorControllerPlayable* playable : playables)
        playable->Play(layer, static_cast<uint32_t>(stateHash), normalizedTime, 0.0f, 0.0f);
}

void Animator::SetSpeed(float value)
{
    // NaN fails the comparison and becomes 0 too.
    speed = value > 0.0f ? value : 0.0f;
    // The value is stored before it is pushed, so it stays in the member even when there is no
    // playable to take it yet. A speed of -1 is stored as 0, a speed of 2 as 2.
    ApplySpeedToControllerPlayable();
}

void Animator::ApplySpeedToControllerPlayable()
{
    if (m_Controller == kInstanceIDNone)
        return;
    // Only the one playable GetControllerPlayable returns takes the speed, and only while it is
    // valid.
    if (AnimatorControllerPlayable* playable = GetControllerPlayable(); playable != nullptr && playable->IsValid())
        playable->speed = speed;
}
