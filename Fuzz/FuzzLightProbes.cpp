// Feeds arbitrary bytes to a light-probe asset's read, then walks its cells. Input: a mode byte
// (bit 0 checked read through the asset's own type tree, bit 1 other byte order), then the
// stored fields of one LightProbes object. Checks: after the read the cells index only inside
// the arrays; walks from points around the probes (and far outside) with hints in and out of
// range end on a cell; what the asset writes reads back to the same bytes.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ObjectTransfer.h"
#include "Runtime/LightProbes/LightProbeInterpolation.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

TypeTree* g_Tree = nullptr;

LightProbes* ProduceProbes()
{
    return static_cast<LightProbes*>(
        Object::Produce(nullptr, LightProbes::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

InMemoryTransfer::Bytes Write(LightProbes& probes)
{
    return InMemoryTransfer::WriteStreamOf([&](auto& transfer) { TransferObjectRoot(probes, transfer); });
}

// A small deterministic generator seeded from the input.
uint32_t Next(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void Walk(const LightProbes& probes, uint32_t seed)
{
    const LightProbeData& data = probes.GetData();
    const int32_t cells = static_cast<int32_t>(data.m_Tetrahedralization.m_Tetrahedra.size());
    if (cells == 0 || data.m_Positions.empty())
        return;
    uint32_t state = seed | 1u;
    int32_t hint = -1;
    for (int walk = 0; walk < 32; ++walk)
    {
        const Vector3f& base = data.m_Positions[Next(state) % data.m_Positions.size()];
        const float scale = (walk % 8 == 7) ? 1000.0f : 2.0f;
        const Vector3f offset(scale * (static_cast<float>(Next(state) % 2001) / 1000.0f - 1.0f),
                              scale * (static_cast<float>(Next(state) % 2001) / 1000.0f - 1.0f),
                              scale * (static_cast<float>(Next(state) % 2001) / 1000.0f - 1.0f));
        if (walk % 5 == 4)
            hint = static_cast<int32_t>(Next(state)) % (2 * cells + 7) - cells;
        float weights[4];
        FindTetrahedronWeights(data, base + offset, hint, weights);
        FUZZ_CHECK(hint >= 0 && hint < cells);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterLightProbesClasses(registry); });
    LightProbes* prototype = ProduceProbes();
    g_Tree = new TypeTree();
    BuildTypeTreeForObject(*prototype, *g_Tree, 0);
    DestroySingleObject(prototype);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const InMemoryTransfer::Bytes bytes(data + 1, data + size);
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    LightProbes* probes = ProduceProbes();
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStreamOf(
            bytes, [&](auto& transfer) { TransferObjectRoot(*probes, transfer); }, options);
    else
        InMemoryTransfer::ReadCheckedOf(
            *g_Tree, bytes, [&](auto& transfer) { TransferObjectRoot(*probes, transfer); }, options);
    FUZZ_CHECK(HasConsistentCells(probes->GetData()));
    uint32_t seed = static_cast<uint32_t>(size);
    for (size_t i = 0; i < size; ++i)
        seed = seed * 31u + data[i];
    Walk(*probes, seed);
    const InMemoryTransfer::Bytes written = Write(*probes);
    LightProbes* again = ProduceProbes();
    InMemoryTransfer::ReadStreamOf(written, [&](auto& transfer) { TransferObjectRoot(*again, transfer); });
    FUZZ_CHECK(Write(*again) == written);
    DestroySingleObject(probes);
    DestroySingleObject(again);
    return 0;
}
