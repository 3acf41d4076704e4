/*
 * Builds clips in memory for the tests and computes the curve values they expect. GiveClipConstant
 * and GiveClipEvents fill a clip in place: the first gives it a muscle constant with two constant
 * curves, the second appends events. SampleClipValues reads such a constant back through the same
 * cursor and buffer calls for every curve, and HermiteAt works out one segment independently as a
 * reference.
 */
#include "Runtime/Animation/Assets/AnimationClipTestSupport.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/RecordingAllocator.h"

vintral::ClipMuscleConstant& GiveClipConstant(AnimationClip& clip, float start, float stop, bool loop,
                                              uint32_t storedSize)
{
    // Every record and array below comes from the clip's own allocator, because the clip keeps raw
    // pointers to them after this function returns.
    vintral::memory::ChainedAllocator& allocator = clip.GetClipAllocator();
    vintral::ClipMuscleConstant* constant = vintral::NewBlobRecord<vintral::ClipMuscleConstant>(allocator);
    constant->m_StartTime = start;
    constant->m_StopTime = stop;
    constant->m_LoopTime = loop;
    vintral::Clip* curves = vintral::NewBlobRecord<vintral::Clip>(allocator);
    curves->m_ConstantClip.m_DataCount = 2;
    float* values = vintral::NewBlobArray<float>(allocator, 2);
    values[0] = 0.25f;
    values[1] = 0.75f;
    curves->m_ConstantClip.data = values;
    constant->m_Clip = curves;
    constant->m_IndexArray[7] = 0;
    constant->m_IndexArray[8] = 1;
    // The slots above index the deltas as well as the curves, so two curves need two deltas; a
    // count of 1 would leave slot 8 pointing past the end.
    constant->m_ValueArrayDeltaCount = 2;
    vintral::ValueDelta* deltas = vintral::NewBlobArray<vintral::ValueDelta>(allocator, 2);
    deltas[0] = vintral::ValueDelta{0.25f, 0.25f};
    deltas[1] = vintral::ValueDelta{0.75f, 0.75f};
    constant->m_ValueArrayDelta = deltas;
    clip.SetMuscleClip(constant, storedSize);
    // The reference is to the constant now set on the clip, so a test can still change it in
    // place.
    return *constant;
}

void GiveClipEvents(AnimationClip& clip, std::initializer_list<float> times)
{
    for (float time : times)
    {
        AnimationEvent& event = clip.m_Events.emplace_back();
        event.time = time;
        event.functionName = "OnStep";
        event.floatParameter = time * 10.0f;
    }
}

std::vector<float> SampleClipValues(const vintral::ClipMuscleConstant& constant, float time)
{
    vintral::memory::RecordingAllocator allocator;
    const vintral::Clip& curves = *constant.m_Clip;
    const uint32_t count = vintral::ClipCurveCount(curves);
    vintral::ClipCursor* cursor = vintral::CreateClipCursor(curves, count, allocator);
    vintral::ClipSampleBuffer* output = vintral::CreateClipSampleBuffer(curves, allocator);
    vintral::SampleClipCurves(curves, time, *cursor, *output);
    // The values are copied out before the buffer that holds them is destroyed.
    std::vector<float> values(output->m_Values, output->m_Values + count);
    vintral::DestroyClipSampleBuffer(output, allocator);
    vintral::DestroyClipCursor(cursor, allocator);
    return values;
}

float HermiteAt(float t0, float v0, float m0, float t1, float v1, float m1, float t)
{
    const float dt = t1 - t0;
    // Needs t1 different from t0. The tangents are slopes per unit of time, hence the factor dt on
    // them below. From (0, 0) to (2, 1) with flat tangents, t = 1 gives s = 0.5 and a result of
    // 0.5.
    const float s = (t - t0) / dt;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * dt * m0 + (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * dt * m1;
}
