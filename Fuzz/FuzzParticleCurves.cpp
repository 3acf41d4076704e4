// Feeds arbitrary bytes to the stored forms of the particle curve and colour records and of the
// main settings, then evaluates, integrates and ranges the curves. Input: a mode byte (bit 0
// checked read through each record's own type tree, bit 1 other byte order), then three
// sections, each a little-endian 16-bit length and that many bytes, in the order MinMaxCurve,
// MinMaxGradient, main settings on a "ParticleSystem" node, shape module record (a missing
// section reads nothing). Checks: every gradient the colour record holds has 2 to 8 keys of each
// kind, a curve record's polynomial flag is set only for curve modes, integral ranges are ordered
// or NaN, and every main setting and shape field is within its range.
#include "Fuzz/FuzzCheck.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxCurveIntegrals.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ShapeModule.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

const MemLabelId kLabel(kMemParticles);
TypeTree* g_CurveTree = nullptr;
TypeTree* g_GradientTree = nullptr;
TypeTree* g_SettingsTree = nullptr;
TypeTree* g_ShapeTree = nullptr;

// The main settings on the component's node, as the component stores them.
struct SettingsOwner
{
    ParticleSystemMainSettings settings{kLabel};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(5);
        settings.Transfer(transfer);
    }
};

InMemoryTransfer::Bytes Section(const uint8_t* data, size_t size, size_t& offset)
{
    size_t length = 0;
    if (offset + 2 <= size)
    {
        length = static_cast<size_t>(data[offset]) | (static_cast<size_t>(data[offset + 1]) << 8);
        offset += 2;
    }
    length = std::min(length, size - offset);
    InMemoryTransfer::Bytes bytes(data + offset, data + offset + length);
    offset += length;
    return bytes;
}

template <typename T> void Read(T& value, const InMemoryTransfer::Bytes& bytes, const TypeTree& tree, uint8_t mode)
{
    if (bytes.empty())
        return;
    const uint32_t options = (mode & 2) != 0 ? uint32_t(kTransferOptionSwapEndian) : 0u;
    if ((mode & 1) == 0)
        InMemoryTransfer::ReadStream(bytes, value, options);
    else
        InMemoryTransfer::ReadChecked(tree, bytes, value, options);
}

bool Within(float value, float lo, float hi) { return value >= lo && value <= hi; }

void CheckShape(const ShapeModule& s)
{
    FUZZ_CHECK(s.type >= 0 && s.type <= ShapeModule::kMaxShapeType);
    FUZZ_CHECK(Within(s.angle, 0.0f, 90.0f) && s.length >= 0.0f);
    for (float v : {s.boxThickness.x, s.boxThickness.y, s.boxThickness.z, s.radiusThickness, s.m_TextureClipThreshold,
                    s.randomDirectionAmount, s.sphericalDirectionAmount, s.radius.spread, s.arc.spread})
        FUZZ_CHECK(Within(v, 0.0f, 1.0f));
    FUZZ_CHECK(s.donutRadius >= 0.01f && s.randomPositionAmount >= 0.0f);
    FUZZ_CHECK(s.m_Scale.x >= 0.0f && s.m_Scale.y >= 0.0f && s.m_Scale.z >= 0.0f);
    FUZZ_CHECK(s.placementMode >= 0 && s.placementMode <= 2 && s.m_MeshMaterialIndex >= 0);
    FUZZ_CHECK(s.m_TextureClipChannel >= 0 && s.m_TextureClipChannel <= 3);
    FUZZ_CHECK(s.m_TextureUVChannel >= 0 && s.m_TextureUVChannel <= 7);
    FUZZ_CHECK(s.radius.value >= 0.01f && Within(s.arc.value, 0.0f, 360.0f));
    FUZZ_CHECK(s.radius.mode >= 0 && s.radius.mode <= 3 && s.arc.mode >= 0 && s.arc.mode <= 3);
    (void)s.radius.speed.Evaluate(0.5f, 0.5f);
}

bool Ordered(const ValueRange& r) { return std::isnan(r.minimum) || std::isnan(r.maximum) || r.minimum <= r.maximum; }

void CheckGradient(const Gradient* gradient)
{
    if (gradient == nullptr)
        return;
    FUZZ_CHECK(gradient->m_NumColorKeys >= 2 && gradient->m_NumColorKeys <= Gradient::kMaxKeys);
    FUZZ_CHECK(gradient->m_NumAlphaKeys >= 2 && gradient->m_NumAlphaKeys <= Gradient::kMaxKeys);
    const float times[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    (void)gradient->EvaluateColor32x4(times);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    MinMaxCurve curve(kLabel);
    g_CurveTree = new TypeTree(InMemoryTransfer::BuildTree(curve));
    MinMaxGradient gradient(kLabel);
    gradient.SetMode(kMinMaxGradientTwoGradients);
    g_GradientTree = new TypeTree(InMemoryTransfer::BuildTree(gradient));
    SettingsOwner settings;
    g_SettingsTree = new TypeTree(InMemoryTransfer::BuildTree(settings));
    ShapeModule shape(kLabel);
    g_ShapeTree = new TypeTree(InMemoryTransfer::BuildTree(shape));
    ParticleSystemMainSettings::RegisterRenamedFields(SettingsOwner::GetTypeString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    size_t offset = 1;
    const InMemoryTransfer::Bytes curveBytes = Section(data, size, offset);
    const InMemoryTransfer::Bytes gradientBytes = Section(data, size, offset);
    const InMemoryTransfer::Bytes settingsBytes = Section(data, size, offset);
    const InMemoryTransfer::Bytes shapeBytes = Section(data, size, offset);

    MinMaxCurve curve(kLabel);
    Read(curve, curveBytes, *g_CurveTree, mode);
    FUZZ_CHECK(!curve.IsOptimized() || curve.UsesMaxCurve());
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        (void)curve.Evaluate(t, 0.5f);
    FUZZ_CHECK(Ordered(curve.GetIntegratedRange()));
    FUZZ_CHECK(Ordered(curve.GetDoubleIntegratedRange()));
    if (curve.GetMaxCurve() != nullptr)
    {
        ValueRange range{0.0f, 0.0f};
        CalculateCurveValueRange(curve.GetMaxCurve()->curve, range);
        MinMaxSegmentedCurves segmented;
        segmented.BuildFrom(curve);
        FUZZ_CHECK(segmented.max.segmentCount >= 1 && segmented.max.segmentCount <= SegmentedCurve::kMaxSegments);
        segmented.DoubleIntegrate();
        (void)segmented.max.FindDoubleIntegratedRange();
    }

    MinMaxGradient gradient(kLabel);
    Read(gradient, gradientBytes, *g_GradientTree, mode);
    CheckGradient(gradient.GetMaxGradient());
    CheckGradient(gradient.GetMinGradient());
    OptimizedGradient optimized[2];
    gradient.InitializeOptimized(optimized);

    SettingsOwner owner;
    Read(owner, settingsBytes, *g_SettingsTree, mode);
    const ParticleSystemMainSettings& s = owner.settings;
    FUZZ_CHECK(s.lengthInSec >= 0.0001f && s.lengthInSec <= 100000.0f);
    FUZZ_CHECK(s.simulationSpeed >= 0.0f && s.simulationSpeed <= 100.0f);
    FUZZ_CHECK(s.stopAction >= 0 && s.stopAction <= 3);
    FUZZ_CHECK(s.moveWithTransform >= 0 && s.moveWithTransform <= 2);
    FUZZ_CHECK(s.scalingMode >= 0 && s.scalingMode <= 2);
    FUZZ_CHECK(s.startDelay.scalar >= 0.0f && s.startDelay.minScalar >= 0.0f);

    ShapeModule shape(kLabel);
    Read(shape, shapeBytes, *g_ShapeTree, mode);
    CheckShape(shape);
    return 0;
}
