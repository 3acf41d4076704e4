/*
 * Turns a clip and a time into one float per curve. ValidateClip checks the counts and indices
 * that the sampling loops then use without checking again, so it has to pass before a clip of
 * unknown content is sampled. SampleClipCurves brings the cursor's key cache up to the requested
 * time, evaluates a cubic per streamed curve, interpolates the dense frames and copies the
 * constants. Cursor and buffer come from the caller's allocator and must be destroyed with the
 * same one. The cursor and buffer are written during sampling, so players running at the same time
 * each need their own.
 */
#include "Runtime/Animation/Vintral/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace vintral
{
namespace
{
constexpr uint64_t kFrameHeaderWords = 2;
constexpr uint64_t kKeyWords = 5;

// Copies the bits, since reading the word through a float pointer would break the aliasing rules.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Walks the frames by their key counts and returns the first fault, or null when the walk ends
// exactly at the end of the stream. An empty stream passes.
const char* StreamFault(const StreamedClip& stream)
{
    const uint64_t count = stream.m_DataCount;
    if (count > 0 && stream.data.IsNull())
        return "the curve stream is missing";
    const uint32_t* words = stream.data.Get();
    for (uint64_t at = 0; at < count;)
    {
        if (count - at < kFrameHeaderWords)
            return "a stream frame runs past the end of the stream";
        const uint64_t keys = words[at + 1];
        // Divides the words left instead of multiplying the key count, and does so before any key
        // is read. With 6 words left, 4 remain after the header, and 4 / 5 = 0 keys fit.
        if ((count - at - kFrameHeaderWords) / kKeyWords < keys)
            return "a stream frame runs past the end of the stream";
        for (uint64_t k = 0; k < keys; ++k)
            if (words[at + kFrameHeaderWords + k * kKeyWords] >= stream.curveCount)
                return "a stream key names a curve past the curve count";
        at += kFrameHeaderWords + keys * kKeyWords;
    }
    return nullptr;
}

// Brings the key cache to the state at the given time by applying each frame up to it, in stream
// order. Later keys of a curve replace earlier ones, so frames must be sorted by time.
void AdvanceStream(const StreamedClip& stream, float time, ClipCursor& cursor)
{
    if (time == cursor.m_LastTime)
        return;
    // Keys already replaced can't be recovered from the cache, so going back starts again at the
    // first frame.
    if (time < cursor.m_LastTime)
    {
        cursor.m_LastTime = -std::numeric_limits<float>::infinity();
        cursor.m_Position = 0;
    }
    const uint32_t* words = stream.data.Get();
    uint64_t at = cursor.m_Position / sizeof(uint32_t);
    while (at + kFrameHeaderWords <= stream.m_DataCount)
    {
        const float frameTime = WordAsFloat(words[at]);
        // A frame at exactly the sample time is applied. The negated test also stops at a frame
        // time that is NaN.
        if (!(frameTime <= time))
            break;
        const uint32_t keys = words[at + 1];
        const uint32_t* key = words + at + kFrameHeaderWords;
        for (uint32_t k = 0; k < keys; ++k, key += kKeyWords)
        {
            // The curve index is used unchecked: the cache must have an entry for each curve index
            // in the stream, which holds for a validated clip and a cursor created from it.
            CachedCurveKey& entry = cursor.m_KeyCache[key[0]];
            entry.time = frameTime;
            for (int c = 0; c < 4; ++c)
                entry.coefficients[c] = WordAsFloat(key[1 + c]);
        }
        at += kFrameHeaderWords + uint64_t(keys) * kKeyWords;
    }
    cursor.m_LastTime = time;
    cursor.m_Position = at * sizeof(uint32_t);
}

// Cubic in the time since the key's frame, highest power first. Coefficients {0, 0, 2, 10} from
// time 1 give 2 * 0.5 + 10 = 11 at time 1.5.
float EvaluateKey(const CachedCurveKey& key, float time)
{
    const float d = time - key.time;
    const float* k = key.coefficients;
    return ((k[0] * d + k[1]) * d + k[2]) * d + k[3];
}

// Interpolates linearly between two neighbouring frames. Needs at least one frame, or the clamp
// below would have its upper bound under its lower one.
void SampleDense(const DenseClip& dense, float time, float* out)
{
    const int32_t frames = dense.m_FrameCount;
    float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
    // Clamping to one frame either side keeps the result and makes the conversion defined.
    if (!(f >= -1.0f))
        f = -1.0f;
    if (f > float(frames))
        f = float(frames);
    // Truncates toward zero, so a position between -1 and 0 gives i = 0 and a negative r, which
    // extends the line through the first two frames backwards. At -0.5, values 1 and 2 give 1 -
    // 0.5 * 1 = 0.5.
    const int64_t i = static_cast<int64_t>(f);
    const float r = f - float(i);
    const int64_t last = int64_t(frames) - 1;
    const int64_t first = std::clamp<int64_t>(i, 0, last);
    // At -1 both indices are frame 0, and from the last frame on both are the last one, so the
    // result holds still there.
    const int64_t second = i < 0 ? 0 : std::min<int64_t>(i + 1, last);
    const uint32_t n = dense.m_CurveCount;
    const float* a = dense.m_SampleArray.Get() + size_t(first) * n;
    const float* b = dense.m_SampleArray.Get() + size_t(second) * n;
    for (uint32_t c = 0; c < n; ++c)
        out[c] = a[c] + r * (b[c] - a[c]);
}
} // namespace

bool ValidateClip(const Clip& clip, const char** reason)
{
    const char* fault = StreamFault(clip.m_StreamedClip);
    const DenseClip& dense = clip.m_DenseClip;
    if (fault == nullptr && dense.m_CurveCount > 0)
    {
        // Tested first because a negative frame count would turn into a huge number in the
        // unsigned product below.
        if (dense.m_FrameCount < 1)
            fault = "dense curves have no frames";
        else if (uint64_t(dense.m_SampleCount) < uint64_t(dense.m_FrameCount) * dense.m_CurveCount ||
                 dense.m_SampleArray.IsNull())
            fault = "the dense samples are fewer than frame count times curve count";
    }
    if (fault == nullptr && clip.m_ConstantClip.m_DataCount > 0 && clip.m_ConstantClip.data.IsNull())
        fault = "the constant values are missing";
    // Written on success too, so a caller's earlier reason is replaced by null.
    if (reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}

ClipCursor* CreateClipCursor(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipCursor), alignof(ClipCursor));
    if (memory == nullptr)
        return nullptr;
    ClipCursor* cursor = new (memory) ClipCursor();
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (streamed > 0)
    {
        void* cache = allocator.Allocate(sizeof(CachedCurveKey) * size_t(streamed), alignof(CachedCurveKey));
        if (cache == nullptr)
        {
            allocator.Deallocate(cursor);
            return nullptr;
        }
        cursor->m_KeyCache = new (cache) CachedCurveKey[streamed];
    }
    cursor->m_StreamedCurveCount = streamed;
    // Earlier than any finite time, so the first sample reads forward from position 0.
    cursor->m_LastTime = -std::numeric_limits<float>::infinity();
    const uint64_t sampled = uint64_t(streamed) + clip.m_DenseClip.m_CurveCount;
    // The comparison keeps the unsigned subtraction from wrapping. With 2 streamed curves and no
    // dense ones, a total of 4 leaves 2 constants and a total of 1 leaves 0.
    const uint64_t constants = totalCurveCount > sampled ? totalCurveCount - sampled : 0;
    cursor->m_ConstantCurveCount = uint32_t(std::min<uint64_t>(constants, clip.m_ConstantClip.m_DataCount));
    return cursor;
}

ClipCursor* DuplicateClipCursor(const ClipCursor& cursor, memory::Allocator& allocator)
{
    Clip shape;
    shape.m_StreamedClip.curveCount = cursor.m_StreamedCurveCount;
    shape.m_ConstantClip.m_DataCount = cursor.m_ConstantCurveCount;
    return CreateClipCursor(shape, cursor.m_StreamedCurveCount + cursor.m_ConstantCurveCount, allocator);
}

void DestroyClipCursor(ClipCursor* cursor, memory::Allocator& allocator)
{
    if (cursor == nullptr)
        return;
    if (cursor->m_KeyCache != nullptr)
        allocator.Deallocate(cursor->m_KeyCache);
    allocator.Deallocate(cursor);
}

ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ClipSampleBuffer), alignof(ClipSampleBuffer));
    if (memory == nullptr)
        return nullptr;
    ClipSampleBuffer* output = new (memory) ClipSampleBuffer();
    const size_t count =
        size_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_DataCount;
    // A clip without curves gets a buffer whose m_Values stays null.
    if (count > 0)
    {
        output->m_Values = static_cast<float*>(allocator.Allocate(sizeof(float) * count, alignof(float)));
        if (output->m_Values == nullptr)
        {
            allocator.Deallocate(output);
            return nullptr;
        }
        std::fill(output->m_Values, output->m_Values + count, 0.0f);
    }
    return output;
}

void DestroyClipSampleBuffer(ClipSampleBuffer* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Values != nullptr)
        allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

void SampleClipCurves(const Clip& clip, float time, ClipCursor& cursor, ClipSampleBuffer& output)
{
    float* out = output.m_Values;
    // Limited by both counts, so neither the cache nor the streamed part of the buffer is overrun
    // if they differ.
    const uint32_t streamed = std::min(cursor.m_StreamedCurveCount, clip.m_StreamedClip.curveCount);
    if (streamed > 0)
    {
        AdvanceStream(clip.m_StreamedClip, time, cursor);
        uint32_t c = 0;
        for (; c + 4 <= streamed; c += 4)
        {
            out[c] = EvaluateKey(cursor.m_KeyCache[c], time);
            out[c + 1] = EvaluateKey(cursor.m_KeyCache[c + 1], time);
            out[c + 2] = EvaluateKey(cursor.m_KeyCache[c + 2], time);
            out[c + 3] = EvaluateKey(cursor.m_KeyCache[c + 3], time);
        }
        for (; c < streamed; ++c)
            out[c] = EvaluateKey(cursor.m_KeyCache[c], time);
    }
    // Moves by the clip's own count, not the limited one, so the dense curves and constants keep
    // their places in the buffer.
    out += clip.m_StreamedClip.curveCount;
    if (clip.m_DenseClip.m_CurveCount > 0)
        SampleDense(clip.m_DenseClip, time, out);
    out += clip.m_DenseClip.m_CurveCount;
    const uint32_t constants = std::min(cursor.m_ConstantCurveCount, clip.m_ConstantClip.m_DataCount);
    // Skips the copy when there is nothing to copy, as the source pointer may then be null.
    if (constants > 0)
        std::memcpy(out, clip.m_ConstantClip.data.Get(), sizeof(float) * constants);
}
} // namespace vintral
