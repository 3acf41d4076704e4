#pragma once
// Sampling a clip's curves into one float per curve: the streamed curves first, then the dense
// curves, then the constants. A cursor per playing clip remembers how far the stream was read,
// so sampling forward only reads the frames between the previous and the new time. The clip is
// only read; a clip from outside passes ValidateClip first.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"

#include <cstdint>

namespace vintral
{
// The segment of one streamed curve that started at the last frame read for it.
struct CachedCurveKey
{
    float time = 0.0f;
    float coefficients[4] = {};
};
static_assert(sizeof(CachedCurveKey) == 20);

struct ClipCursor
{
    CachedCurveKey* m_KeyCache = nullptr;
    uint32_t m_StreamedCurveCount = 0;
    float m_LastTime = 0.0f;
    // Byte position of the next unread frame in the stream.
    uint64_t m_Position = 0;
    uint32_t m_ConstantCurveCount = 0;
};
static_assert(sizeof(ClipCursor) == 32);

struct ClipSampleBuffer
{
    float* m_Values = nullptr;
};
static_assert(sizeof(ClipSampleBuffer) == 8);

// Every streamed frame lies inside the stream with its keys' curves below "curveCount", and the
// dense samples cover frame count x curve count. Null reason when it passes.
bool ValidateClip(const Clip& clip, const char** reason = nullptr);

// The constant-curve count is what the total leaves after the streamed and dense curves, at
// most the clip's constants. Null when the allocator fails.
ClipCursor* CreateClipCursor(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
// A fresh cursor of the same size; the cache is empty, not copied.
ClipCursor* DuplicateClipCursor(const ClipCursor& cursor, memory::Allocator& allocator);
void DestroyClipCursor(ClipCursor* cursor, memory::Allocator& allocator);

// Zeroed, one float per curve of the clip.
ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, memory::Allocator& allocator);
void DestroyClipSampleBuffer(ClipSampleBuffer* output, memory::Allocator& allocator);

void SampleClipCurves(const Clip& clip, float time, ClipCursor& cursor, ClipSampleBuffer& output);
} // namespace vintral
