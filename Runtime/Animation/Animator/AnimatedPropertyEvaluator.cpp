/*
 * Resolves every curve's attribute to a field location once, at construction, so that a frame's
 * evaluation does no path lookup: it samples the kept curves and writes each result through its
 * stored location.
 */
#include "Runtime/Animation/Animator/AnimatedPropertyEvaluator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Assets/AnimationClipCurves.h"

AnimatedPropertyEvaluator::AnimatedPropertyEvaluator(const FloatCurve* curves, size_t count, ScriptingObjectPtr object)
{
    for (size_t i = 0; i < count; ++i)
    {
        const FloatCurve& curve = curves[i];
        ScriptFieldLocation location{};
        if (!ResolveScriptFieldPath(curve.attribute.c_str(), object, location))
            continue;
        // The array holds pointers because it moves its elements as raw bytes when it grows; the
        // destructor deletes them one by one.
        m_Curves.push_back(VORUN_NEW(BoundCurve, kMemAnimation)(BoundCurve{location, curve.curve, {}}));
    }
}

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    for (BoundCurve* bound : m_Curves)
        VORUN_DELETE(bound, kMemAnimation);
}

void AnimatedPropertyEvaluator::Evaluate(void* objectData, float time)
{
    if (objectData == nullptr)
        return;
    for (BoundCurve* bound : m_Curves)
    {
        WriteScriptFieldValue(bound->location, objectData, bound->curve.Evaluate(time, &bound->cache));
    }
}
