#pragma once
// The blend-shape weights of skinned mesh renderers as animatable floats: a curve attribute
// "blendShape." plus a channel name binds, by the name's CRC-32, to that channel's index in the
// renderer's mesh. Handed to the animation module (binding kind 20) when it exists.
#include "Runtime/Animation/AnimationBinding.h"

constexpr int32_t kBlendShapeBindingKind = 20;

class BlendshapePropertyBinding final : public IAnimationBinding
{
  public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Refuses object-reference curves and attributes without the prefix; the channel is looked
    // up only when bound.
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The first channel of the target's mesh with the hash; null without mesh or channel.
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override;
    // "m_BlendShapeWeights.Array.data[N" on a renderer whose mesh has channel N gives
    // "blendShape." and the channel's name; anything else the empty string.
    EngineString SerializedPropertyPathToCurveAttribute(void* targetObject, const char* propertyPath) const override;
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve& bound) const override;
};

void RegisterBlendShapeAnimationBinding();
void UnregisterBlendShapeAnimationBinding();
