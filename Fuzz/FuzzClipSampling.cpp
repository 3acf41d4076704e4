// Clips from outside: the bytes after the first eight are read as a clip through the binary
// read into a chained allocator; a clip that validates is sampled at the two fuzzed times
// (the first eight bytes), forward, back and again at the same time.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ClipMuscleConstant.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace vintral;

namespace
{
// Larger clips only cost the fuzzer time; their reads are the same.
constexpr uint32_t kMaxCurves = 1u << 16;

bool SwallowConsole(int32_t, const char*, va_list) { return false; }

struct Root
{
    Clip& clip;
    memory::ChainedAllocator& allocator;
    template <typename Kind> void operator()(Kind& transfer) const
    {
        transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
        transfer.Transfer("Base", clip);
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    SetConsoleCallback(&SwallowConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    float times[2];
    std::memcpy(times, data, sizeof(times));
    const InMemoryTransfer::Bytes bytes(data + 8, data + size);
    memory::ChainedAllocator allocator(kMemAnimation);
    Clip clip;
    InMemoryTransfer::ReadStreamOf(bytes, Root{clip, allocator});
    if (!ValidateClip(clip) || clip.m_StreamedClip.curveCount > kMaxCurves ||
        clip.m_DenseClip.m_CurveCount > kMaxCurves || clip.m_ConstantClip.m_DataCount > kMaxCurves)
        return 0;
    ClipCursor* cursor = CreateClipCursor(clip, ClipCurveCount(clip), allocator);
    ClipSampleBuffer* output = CreateClipSampleBuffer(clip, allocator);
    FUZZ_CHECK(cursor != nullptr && output != nullptr);
    for (float time : {times[0], times[1], times[0], times[0]})
        SampleClipCurves(clip, time, *cursor, *output);
    FUZZ_CHECK(cursor->m_Position <= uint64_t(clip.m_StreamedClip.m_DataCount) * sizeof(uint32_t));
    DestroyClipSampleBuffer(output, allocator);
    DestroyClipCursor(cursor, allocator);
    return 0;
}
