// The binary read of 1,000 written clips of a 30-bone character (30 rotation and 30 position
// curves of 31 keys, 60 bindings, a streamed constant of 210 curves over 31 frames in one
// reserved block), against memcpy of the same bytes, in one process.
#include "Benchmarks/RuntimeBenchmarkMain.h"
#include "Benchmarks/SerializedObjectStream.h"
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t kClipCount = 1000;
constexpr uint32_t kBones = 30;
constexpr uint32_t kCurvesPerBone = 7;
constexpr uint32_t kFrames = 31;
constexpr float kFrameStep = 1.0f / 30.0f;

std::vector<AnimationClip*> g_Clips;

uint32_t Word(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// Streamed frames: at each frame time, a cubic for every curve.
void GiveStreamedConstant(AnimationClip& clip)
{
    const uint32_t curves = kBones * kCurvesPerBone;
    const uint32_t words = kFrames * (2 + curves * 5);
    vintral::memory::ChainedAllocator& allocator = clip.GetClipAllocator();
    const uint32_t size = static_cast<uint32_t>(sizeof(vintral::ClipMuscleConstant) + sizeof(vintral::Clip) +
                                                4 * words + 8 * curves + 256);
    allocator.Reserve(size);
    auto* constant = vintral::NewBlobRecord<vintral::ClipMuscleConstant>(allocator);
    auto* streamed = vintral::NewBlobRecord<vintral::Clip>(allocator);
    uint32_t* data = vintral::NewBlobArray<uint32_t>(allocator, words);
    uint32_t at = 0;
    for (uint32_t frame = 0; frame < kFrames; ++frame)
    {
        data[at++] = Word(static_cast<float>(frame) * kFrameStep);
        data[at++] = curves;
        for (uint32_t curve = 0; curve < curves; ++curve)
        {
            data[at++] = curve;
            for (int c = 0; c < 4; ++c)
                data[at++] = Word(std::sin(static_cast<float>(frame + curve + c)));
        }
    }
    streamed->m_StreamedClip.m_DataCount = words;
    streamed->m_StreamedClip.data = data;
    streamed->m_StreamedClip.curveCount = curves;
    constant->m_Clip = streamed;
    constant->m_StopTime = static_cast<float>(kFrames - 1) * kFrameStep;
    constant->m_ValueArrayDeltaCount = curves;
    constant->m_ValueArrayDelta = vintral::NewBlobArray<vintral::ValueDelta>(allocator, curves);
    for (int32_t slot = 7; slot < 14; ++slot)
        constant->m_IndexArray[slot] = slot - 7;
    clip.SetMuscleClip(constant, size);
}

void FillClip(AnimationClip& clip)
{
    clip.SetName("Run");
    for (uint32_t bone = 0; bone < kBones; ++bone)
    {
        const std::string path = "Hips/Bone" + std::to_string(bone);
        QuaternionCurve& rotation = clip.m_RotationCurves.emplace_back();
        Vector3Curve& position = clip.m_PositionCurves.emplace_back();
        rotation.path = path.c_str();
        position.path = path.c_str();
        std::vector<KeyframeTpl<Quaternionf>> rotationKeys;
        std::vector<KeyframeTpl<Vector3f>> positionKeys;
        for (uint32_t frame = 0; frame < kFrames; ++frame)
        {
            const float t = static_cast<float>(frame) * kFrameStep;
            const float half = 0.5f * std::sin(t + static_cast<float>(bone));
            rotationKeys.emplace_back(t, Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
            positionKeys.emplace_back(t, Vector3f(t, static_cast<float>(bone), 0.0f));
        }
        rotation.curve.Assign(rotationKeys.data(), rotationKeys.data() + rotationKeys.size());
        position.curve.Assign(positionKeys.data(), positionKeys.data() + positionKeys.size());
        for (uint32_t kind = 0; kind < 2; ++kind)
        {
            GenericBinding binding;
            binding.path = bone * 7919u;
            binding.attribute = 1 + kind;
            binding.typeID = 4;
            clip.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
    }
    GiveStreamedConstant(clip);
}

AnimationClip* NewClip()
{
    return static_cast<AnimationClip*>(
        Object::Produce(nullptr, AnimationClip::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

SerializedObjectStream& Clips()
{
    static SerializedObjectStream data(kClipCount,
                                       [](BinaryStreamWrite& write, size_t)
                                       {
                                           static AnimationClip* source = []
                                           {
                                               AnimationClip* clip = NewClip();
                                               FillClip(*clip);
                                               return clip;
                                           }();
                                           TransferObjectRoot(*source, write);
                                       });
    return data;
}

bool SetUp()
{
    InitializeObjectModel(&RegisterAnimationAssetClasses);
    for (size_t i = 0; i < kClipCount; ++i)
        g_Clips.push_back(NewClip());
    return true;
}

void TearDown()
{
    for (AnimationClip* clip : g_Clips)
        DestroySingleObject(clip);
    g_Clips.clear();
    CleanupObjectModel();
}

void BM_AnimationClipBinaryRead(benchmark::State& state)
{
    ReadEveryObject(state, Clips(), [](BinaryStreamRead& read, size_t i) { TransferObjectRoot(*g_Clips[i], read); });
    if (g_Clips[0]->GetRuntimeAsset() == nullptr || g_Clips[0]->m_RotationCurves.size() != kBones)
        state.SkipWithError("the clips did not read back");
}
BENCHMARK(BM_AnimationClipBinaryRead)->Unit(benchmark::kMillisecond);

void BM_AnimationClipMemcpy(benchmark::State& state)
{
    SerializedObjectStream& data = Clips();
    std::vector<uint8_t> copy(data.Size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), data.bytes.data(), data.Size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Size()));
}
BENCHMARK(BM_AnimationClipMemcpy)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) { return RunBenchmarksInRuntime(argc, argv, {&SetUp, &TearDown}); }
