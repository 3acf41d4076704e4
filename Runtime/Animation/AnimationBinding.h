#pragma once
// The animation system's view of one class's animatable values, and the animation module's
// interface that bindings are handed to. The module registers itself when it exists; until
// then GetIAnimation (Runtime/Utilities/InterfaceSlots.h) is null and classes keep their bindings
// to themselves.
#include "Runtime/Animation/BoundCurve.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <cstddef>
#include <cstdint>

struct FloatCurve;
struct JobFence;
struct RuntimeType;
namespace Vorun
{
class Component;
}

// A binding is asked twice per curve: GenerateBinding interprets the clip's attribute path once,
// BindValue turns the generated binding into the bound curve's value for one target object.
// After that the getters and setters run every frame with the bound curve. Bindings are built
// at class registration and read-only afterwards, so the animation system may call them from
// any thread. The owner frees a binding through its own type, never through this interface.
class IAnimationBinding
{
  public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    // 0 when the curve refers to no object.
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // False when this binding does not know the attribute; `outBinding`'s attribute is then
    // undefined.
    virtual bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const = 0;
    // The type of the bound value (float, bool, int or an object class), or null when the binding
    // cannot be bound on this target.
    virtual const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                         uint32_t& outBoundIndex) const = 0;
    virtual EngineString SerializedPropertyPathToCurveAttribute(void* targetObject, const char* propertyPath) const = 0;
    virtual EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve& bound) const = 0;

  protected:
    IAnimationBinding() = default;
    ~IAnimationBinding() = default;
    IAnimationBinding(const IAnimationBinding&) = default;
    IAnimationBinding& operator=(const IAnimationBinding&) = default;
};

// Animates fields of a behaviour object from float curves. Main thread.
class IAnimatedPropertyEvaluator
{
  public:
    virtual ~IAnimatedPropertyEvaluator() = default;
    // Every bound curve's value at the time into its field of the object (whose data start at
    // `objectData`); null writes nothing.
    virtual void Evaluate(void* objectData, float time) = 0;
};

class IAnimation
{
  public:
    virtual ~IAnimation() = default;
    // Maps each bone-name hash to a skeleton index of the animator's avatar. When one is missing
    // the module logs which avatar does not match and answers false.
    virtual bool MapBoneHashesToSkeletonIndices(Vorun::Component* animator, const uint32_t* hashes, int32_t count,
                                                int16_t* outSkeletonIndices) = 0;
    // The binding stays owned by the caller, who unregisters it before freeing it.
    virtual void RegisterBindingInterface(const RuntimeType* type, int32_t bindingKind, IAnimationBinding* binding) = 0;
    virtual void UnregisterBinding(const RuntimeType* type, int32_t bindingKind) = 0;
    // The animator's pending evaluation: skinning completes it or depends on it before reading
    // the pose, and may replace it with its own fence so later readers wait for the skinning.
    virtual JobFence* GetAnimatorJobFence(Vorun::Component* animator) = 0;
    // An evaluator of the curves whose attribute names a bool, float or double field of the
    // object (a dotted path through value-type fields); the others are left out. Null without
    // curves, and from an interface without evaluators.
    virtual IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const FloatCurve* curves, size_t count,
                                                                        ScriptingObjectPtr object)
    {
        return nullptr;
    }
    // Frees the evaluator, when there is one, and stores null.
    virtual void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator) {}
};
