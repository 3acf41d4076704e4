#pragma once
// The asset that holds one animation: the authored curves, the events, the bounds, and the
// runtime data the players sample (the clip constant blob and the bindings of its values). The
// runtime reads only the constant; nothing is derived from the curves at load. Main thread;
// the constant is only read once loaded.
#include "Runtime/Animation/Assets/AnimationClipBindingConstant.h"
#include "Runtime/Animation/Assets/AnimationClipCurves.h"
#include "Runtime/Animation/Assets/AnimationEvent.h"
#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/VertexData/CompressedAnimationCurve.h"
#include "Runtime/Math/PathCurve.h"

#include <cstdint>

// Transfer option: a compressed clip is stored and loaded without its rotation curves, which
// only its constant then carries.
constexpr uint32_t kTransferOptionOmitCompressedRotations = 0x02000000;

// The time window of one evaluation of a clip, for FireAnimationEvents.
struct AnimationClipEventWindow
{
    // Seconds of clip time: the previous evaluation's and this one's.
    float from = 0.0f;
    float to = 0.0f;
    Managed::VorunEngine::AnimatorStateInfo stateInfo{};
    Managed::VorunEngine::AnimatorClipInfo clipInfo{};
    float speed = 1.0f;
    // Events at time 0 may fire in the last loop repetition of the window.
    bool fireEventsAtZeroInLastLoop = false;
};

// Delivers one event to the receiver's object (FireAnimationEvent); the clip's scan calls it for
// each event in the window, in order.
using AnimationEventSink = bool (*)(AnimationEvent& event, Object* receiver, Object* stateSender,
                                    const Managed::VorunEngine::AnimatorStateInfo* stateInfo,
                                    const Managed::VorunEngine::AnimatorClipInfo* clipInfo);

class AnimationClip : public Motion
{
    DECLARE_OBJECT_CLASS(AnimationClip)
  public:
    static constexpr PersistentTypeID kClassID = 74;

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void SetName(const char* name) override;
    DECLARE_TRANSFER_FIELDS();

    float GetDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetApparentSpeed() override;
    bool IsHumanMotion() override;
    bool IsLooping() override;
    void CollectAnimationClips(dynamic_array<InstanceID>& clips) override { clips.push_back(GetInstanceID()); }
    bool IsLegacy() override { return m_Legacy; }

    // The constant when it is set and its stored size is not 0, else null.
    const vintral::ClipMuscleConstant* GetRuntimeAsset() const;
    bool IsRuntimeAssetValid() const { return GetRuntimeAsset() != nullptr; }
    AnimationSetClipSource GetAnimationSetClipSource() override
    {
        return {GetRuntimeAsset(), m_ClipBindingConstant.genericBindings.data(),
                uint32_t(m_ClipBindingConstant.genericBindings.size()), m_ClipBindingConstant.pptrCurveMapping.data(),
                uint32_t(m_ClipBindingConstant.pptrCurveMapping.size())};
    }

    // Hands every event whose time falls in the window to sink, with the window's state and clip
    // information; loops repeat the events once per cycle the window covers.
    void FireAnimationEvents(const AnimationClipEventWindow& window, AnimationEventSink sink, Object* receiver);

    // Posts at most one warning per call for curves with keys before time 0.
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& compressed) const;
    void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& compressed);

    // The constant must live in the clip's blob allocator, which frees it with the clip.
    vintral::memory::ChainedAllocator& GetClipAllocator() { return m_ClipAllocator; }
    vintral::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClip; }
    void SetMuscleClip(vintral::ClipMuscleConstant* constant, uint32_t size);

    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves;
    dynamic_array<Vector3Curve> m_EulerCurves;
    dynamic_array<Vector3Curve> m_PositionCurves;
    dynamic_array<Vector3Curve> m_ScaleCurves;
    dynamic_array<FloatCurve> m_FloatCurves;
    dynamic_array<PPtrCurve> m_PPtrCurves;
    dynamic_array<AnimationEvent> m_Events;
    bool m_Legacy = false;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds = AABB::zero;

  private:
    template <typename Transfer> friend void TransferAnimationClipLayout(AnimationClip& clip, Transfer& transfer);
    template <typename Transfer> friend void TransferMuscleClip(AnimationClip& clip, Transfer& transfer);
    // After a read: a constant that fails the checks is dropped, with an error naming the clip.
    void DropInvalidConstant();

    vintral::memory::ChainedAllocator m_ClipAllocator;
    vintral::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
};
