#pragma once
// Float curves bound to the bool, float and double fields of one managed object, written into
// that object's data at a time. Made and freed by the animation module. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Director/Core/ScriptFieldPath.h"
#include "Runtime/Math/AnimationCurve.h"

class AnimatedPropertyEvaluator : public IAnimatedPropertyEvaluator
{
  public:
    // The curves whose attribute resolves on the object, in order; the others are left out.
    AnimatedPropertyEvaluator(const FloatCurve* curves, size_t count, ScriptingObjectPtr object);
    ~AnimatedPropertyEvaluator() override;
    // A single key's value at any time, else the curve's value at the time.
    void Evaluate(void* objectData, float time) override;
    size_t GetBoundCurveCount() const { return m_Curves.size(); }

  private:
    struct BoundCurve
    {
        ScriptFieldLocation location;
        AnimationCurve curve;
        AnimationCurve::Cache cache;
    };
    dynamic_array<BoundCurve*> m_Curves;
};
