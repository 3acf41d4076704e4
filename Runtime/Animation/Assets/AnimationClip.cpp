/*
 * Answers duration, speed, looping and humanoid questions from the constant that m_MuscleClip
 * points at, and gives zero or false while there is none; only the humanoid test falls back to the
 * float curves. The constant's memory belongs to m_ClipAllocator, so the pointer is cleared
 * wherever the blocks are released. DropInvalidConstant is the gate after a read: what it lets
 * through is what GetRuntimeAsset hands to the players. Rotation curves are packed and unpacked
 * one for one, and dependents are told when the motion is loaded, renamed or about to go.
 */
#include "Runtime/Animation/Assets/AnimationClip.h"

#include "Runtime/Animation/Assets/AnimatorTypes.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/GenericCurveNames.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS_FULL(AnimationClip, Motion, "AnimationClip", "", "Animation", AnimationClip::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{&AnimationClip::InitializeClass, nullptr, &AnimationClip::CleanupClass}))

namespace
{
// The first slot after the root curves: goals, muscles, fingers and translations.
constexpr int32_t kFirstHumanSlot = 14;
// The nearest single-precision value to -0.00001.
constexpr float kNegativeKeyTime = -0.00001f;

// The samplers index the curve values and the value deltas with every entry that is not -1.
const char* FindIndexArrayFault(const vintral::ClipMuscleConstant& constant)
{
    // Returns null when every used slot is in range, else a fixed text that DropInvalidConstant
    // puts into its error.
    const uint32_t curves = vintral::ClipCurveCount(constant);
    for (int32_t slot = 0; slot < vintral::kClipSlotCount; ++slot)
    {
        const int32_t index = constant.m_IndexArray[slot];
        // An index has to be below both counts. With 3 curves and 2 value deltas, index 2 passes
        // the first test and fails the second. Negative values other than -1 are faults, not
        // unused slots.
        if (index != -1 && (index < 0 || static_cast<uint32_t>(index) >= curves ||
                            static_cast<uint32_t>(index) >= constant.m_ValueArrayDeltaCount))
            return "an index array entry lies outside its curves or value deltas";
    }
    return nullptr;
}
} // namespace

void AnimationClip::InitializeClass()
{
    // Data stored under the former name is read into the field that now has the second name.
    RegisterRenamedField("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterRenamedField("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
    // The humanoid test of clips without a constant names its slots by hash.
    vintral::BuildGenericCurveNames();
}

void AnimationClip::CleanupClass() { vintral::FreeGenericCurveNames(); }

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode)
    : Motion(label, mode), m_RotationCurves(label), m_EulerCurves(label), m_PositionCurves(label), m_ScaleCurves(label),
      m_FloatCurves(label), m_PPtrCurves(label), m_Events(label), m_ClipAllocator(label)
{
}

AnimationClip::~AnimationClip()
{
    // Cleared before the blocks go, so the member never points at released memory.
    m_MuscleClip = nullptr;
    m_ClipAllocator.ReleaseAll();
}

void AnimationClip::CleanupOnMainThread()
{
    // Dependents hear of the deletion before the base class cleans up, while the clip can still be
    // queried.
    NotifyDependents(kOnDidDeleteMotion);
    Motion::CleanupOnMainThread();
}

void AnimationClip::OnCreatedOrLoaded(int32_t mode) { NotifyDependents(kOnDidModifyMotion); }

void AnimationClip::SetName(const char* name)
{
    // The old name is copied because GetName gives the new one after the base call. Setting the
    // same name again notifies nobody.
    const EngineString before(GetName());
    Motion::SetName(name);
    if (before != GetName())
        NotifyDependents(kOnDidModifyMotion);
}

float AnimationClip::GetDuration()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const vintral::float3& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

float AnimationClip::GetApparentSpeed()
{
    const Vector3f speed = GetAverageSpeed();
    const double length = std::sqrt(static_cast<double>(speed.x) * speed.x + static_cast<double>(speed.y) * speed.y +
                                    static_cast<double>(speed.z) * speed.z);
    const double turn = static_cast<double>(GetAverageAngularSpeed()) / 2.0;
    // The turning speed raises the linear speed by the square of its half. A speed of (3, 0, 4)
    // has length 5; with an angular speed of 2 the half is 1, so the result is 5 * (1 + 1) = 10.
    // Doubles keep the squares of large floats from overflowing.
    return static_cast<float>(length * (1.0 + turn * turn));
}

bool AnimationClip::IsHumanMotion()
{
    // With a constant the index array decides alone and the curves are not consulted. Root curves
    // in slots 0 to 13 do not make a clip humanoid.
    if (m_MuscleClip != nullptr)
    {
        for (int32_t slot = kFirstHumanSlot; slot < vintral::kClipSlotCount; ++slot)
            if (m_MuscleClip->m_IndexArray[slot] != -1)
                return true;
        return false;
    }
    for (const FloatCurve& curve : m_FloatCurves)
    {
        // Only curves that drive the Animator can name a humanoid slot; the same attribute on
        // another class is ignored.
        if (curve.classID == nullptr || curve.classID->persistentTypeID != kAnimatorPersistentTypeID)
            continue;
        const uint32_t hash = CRC32(curve.attribute.c_str(), curve.attribute.size());
        if (vintral::GenericCurveSlotFromHash(hash) >= kFirstHumanSlot)
            return true;
    }
    return false;
}

bool AnimationClip::IsLooping() { return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime; }

const vintral::ClipMuscleConstant* AnimationClip::GetRuntimeAsset() const
{
    // A stored size of 0 hides the constant from the players, although GetDuration and the other
    // queries look at the pointer alone.
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

void AnimationClip::SetMuscleClip(vintral::ClipMuscleConstant* constant, uint32_t size)
{
    // Neither copies the constant nor releases the former one, whose memory stays in the allocator
    // until ReleaseAll. The size is taken as given and not compared with the constant.
    m_MuscleClip = constant;
    m_MuscleClipSize = size;
}

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const
{
    compressed.resize_uninitialized(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& curve = m_RotationCurves[i];
        CompressedAnimationCurve::CompressQuatCurve(compressed[i], curve);
        // The curve is already packed here, so this skips only the warning. The first key alone is
        // looked at, and a time such as -0.000001 lies within the tolerance.
        if (warned || curve.curve.GetKeyCount() == 0 || !(curve.curve.GetKey(0).time < kNegativeKeyTime))
            continue;
        warned = true;
        const EngineString message =
            FormatString("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, "
                         "as negative time keys are not supported in compressed animation clips!",
                         GetName());
        LogEntry entry;
        entry.message = message.c_str();
        entry.mode = kLogModeLog;
        entry.line = 2633;
        entry.instanceID = GetInstanceID();
        PostLogEntry(entry);
    }
}

void AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    m_RotationCurves.resize_uninitialized(compressed.size());
    // A corrupt curve is reported and the loop goes on, so the array keeps one entry per stored
    // curve and the later ones still load.
    for (size_t i = 0; i < compressed.size(); ++i)
        if (!CompressedAnimationCurve::DecompressQuatCurve(compressed[i], m_RotationCurves[i]))
            ErrorStringObject(FormatString("Animation Clip %s has a compressed rotation curve that is corrupt; it is "
                                           "loaded without keys.",
                                           GetName())
                                  .c_str(),
                              GetInstanceID());
}

void AnimationClip::DropInvalidConstant()
{
    if (m_MuscleClip == nullptr)
        return;
    const char* reason = nullptr;
    const vintral::Clip* clip = m_MuscleClip->m_Clip.Get();
    if (clip != nullptr)
        vintral::ValidateClip(*clip, &reason);
    // The index array is checked only if the clip data passed, so the error names the first fault
    // found.
    if (reason == nullptr)
        reason = FindIndexArrayFault(*m_MuscleClip);
    if (reason == nullptr)
        return;
    ErrorStringObject(
        FormatString("Animation Clip %s has invalid runtime data (%s); it is loaded without it.", GetName(), reason)
            .c_str(),
        GetInstanceID());
    // Pointer, size and memory go together. Curves, events and bindings stay loaded, and
    // GetDuration returns 0 from here on.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.ReleaseAll();
}
