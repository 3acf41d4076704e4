// The particle property binding over real systems: the sorted entry list, bool and float paths,
// exact spelling, object-reference curves, writes that clamp and complete the jobs, and the
// registration with the animation module.
#include "Modules/ParticleSystem/ParticleSystemFrameTest.h"
#include "Modules/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Utilities/CRC32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
struct Bound
{
    // Null when the path did not bind.
    const RuntimeType* type;
    BoundCurve curve;
};

// A path bound on the system, as the animation system binds it.
Bound Bind(const ParticleSystemPropertyBinding& binding, ParticleSystem& system, const char* path)
{
    GenericBinding generic;
    // The result has a null type and a null target, so its curve must not be used for access;
    // cases expecting no binding look at the type alone.
    if (!binding.GenerateBinding(EngineString(path), false, generic))
        return {nullptr, {}};
    Bound bound{nullptr, {&system, 0}};
    // The index starts at 0 and is overwritten with the path's hash, which makes the curve usable
    // for reads and writes.
    bound.type = binding.BindValue(&system, generic, bound.curve.boundIndex);
    return bound;
}

// Stands in for the animation module and keeps the arguments of the latest registration and the
// kind last unregistered, so a test can compare them afterwards.
class RecordingAnimation : public IAnimation
{
  public:
    void RegisterBindingInterface(const RuntimeType* type, int32_t kind, IAnimationBinding* binding) override
    {
        registered = {type, kind, binding};
    }
    void UnregisterBinding(const RuntimeType*, int32_t kind) override { unregisteredKind = kind; }
    bool MapBoneHashesToSkeletonIndices(Vorun::Component*, const uint32_t*, int32_t, int16_t*) override
    {
        return false;
    }
    JobFence* GetAnimatorJobFence(Vorun::Component*) override { return nullptr; }

    struct
    {
        const RuntimeType* type = nullptr;
        int32_t kind = 0;
        IAnimationBinding* binding = nullptr;
    } registered;
    int32_t unregisteredKind = 0;
};
} // namespace

// Checks the order that the binary search in Find depends on.
TEST(ParticleSystemPropertyBinding, EntriesAreSortedBySignedHashAndDistinct)
{
    const ParticleSystemPropertyBinding binding;
    const dynamic_array<ParticleSystemPropertyEntry>& entries = binding.GetEntries();
    ASSERT_GT(entries.size(), 21u);
    std::set<int32_t> hashes;
    bool negative = false;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        hashes.insert(entries[i].hash);
        // With positive hashes alone, signed and unsigned order would agree and the order check
        // below could not tell them apart.
        negative = negative || entries[i].hash < 0;
        if (i > 0)
        {
            // Strictly less, so two paths sharing a hash fail here as well as a wrong order.
            EXPECT_LT(entries[i - 1].hash, entries[i].hash);
        }
    }
    EXPECT_TRUE(negative);
    // The set drops duplicates, so equal sizes mean that no hash occurs twice.
    EXPECT_EQ(hashes.size(), entries.size());
    // The 21 tables' properties: 34 bool and 289 float.
    size_t bools = 0;
    for (const ParticleSystemPropertyEntry& entry : entries)
        bools += entry.valueType == &BuiltinType::Bool ? 1 : 0;
    EXPECT_EQ(entries.size(), 323u);
    EXPECT_EQ(bools, 34u);
    const char path[] = "EmissionModule.rateOverTime.scalar";
    // Hashes the path without its terminating zero and finds it, which ties the stored hashes to a
    // plain CRC-32 of the text.
    ASSERT_NE(binding.Find(static_cast<int32_t>(CRC32(path, std::strlen(path)))), nullptr);
}

TEST(ParticleSystemPropertyBinding, PathsBindWithTheirValueTypesWhenSpelledExactly)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystemObject made;
    struct Case
    {
        const char* path;
        const RuntimeType* type;
    };
    // The last four must not bind. Two differ from a bound path in the case of one letter, which
    // gives another hash; the other two name switches that have no entry.
    const Case cases[] = {
        {"ColorModule.enabled", &BuiltinType::Bool},
        {"ColorModule.gradient.minColor.r", &BuiltinType::Float},
        {"EmissionModule.rateOverTime.scalar", &BuiltinType::Float},
        {"InitialModule.startSize.minScalar", &BuiltinType::Float},
        {"VelocityModule.orbitalX.minScalar", &BuiltinType::Float},
        {"looping", &BuiltinType::Bool},
        {"colorModule.enabled", nullptr},
        {"ColorModule.Enabled", nullptr},
        {"SubModule.enabled", nullptr},
        {"InitialModule.enabled", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bind(binding, made.system, c.path).type, c.type) << c.path;

    // An object-reference curve is generated but not bound.
    GenericBinding generic;
    EXPECT_TRUE(binding.GenerateBinding(EngineString("ColorModule.enabled"), true, generic));
    // Set by hand because GenerateBinding ignores its flag and leaves this field alone; BindValue
    // tests it before anything else.
    generic.isPPtrCurve = 1;
    // An arbitrary start value: finding it unchanged shows that the refused curve never wrote its
    // index.
    uint32_t index = 77;
    EXPECT_EQ(binding.BindValue(&made.system, generic, index), nullptr);
    EXPECT_EQ(index, 77u);
    EXPECT_EQ(binding.GetPPtrValue(BoundCurve{&made.system, generic.attribute}), 0);
}

TEST(ParticleSystemPropertyBinding, ReadsAndWritesReachTheModules)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystemObject made;
    ParticleSystemModules& modules = made.system.GetModules();

    // Bound once and reused, since the curve holds just the system and the path's hash and no
    // value.
    const Bound enabled = Bind(binding, made.system, "ColorModule.enabled");
    modules.colorModule.enabled = true;
    EXPECT_EQ(binding.GetFloatValue(enabled.curve), 1.0f);
    // A bool is written as a float and judged by its distance from zero: 0.0005 counts as off,
    // while 0.002 and -0.002 both count as on.
    binding.SetFloatValue(enabled.curve, 0.0005f);
    EXPECT_FALSE(modules.colorModule.enabled);
    binding.SetFloatValue(enabled.curve, 0.002f);
    EXPECT_TRUE(modules.colorModule.enabled);
    binding.SetFloatValue(enabled.curve, -0.002f);
    EXPECT_TRUE(modules.colorModule.enabled);

    modules.colorModule.gradient.minColor = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    // The path reaches a single colour channel; 0.25 is exact in binary, so plain equality works.
    EXPECT_EQ(binding.GetFloatValue(Bind(binding, made.system, "ColorModule.gradient.minColor.r").curve), 0.25f);
    // Colour channels are not limited to 1, unlike the clamped values below.
    binding.SetFloatValue(Bind(binding, made.system, "ColorModule.gradient.maxColor.b").curve, 2.0f);
    EXPECT_EQ(modules.colorModule.gradient.maxColor.b, 2.0f);

    // Curve scalars are clamped as their transfer clamps them.
    const Bound rate = Bind(binding, made.system, "EmissionModule.rateOverTime.scalar");
    binding.SetFloatValue(rate.curve, 42.0f);
    EXPECT_EQ(modules.emissionModule.rateOverTime.scalar, 42.0f);
    // 42 went through unchanged, but -3 is raised to the lower limit of 0.
    binding.SetFloatValue(rate.curve, -3.0f);
    EXPECT_EQ(modules.emissionModule.rateOverTime.scalar, 0.0f);
    // The main settings have paths of their own without a module prefix, and 500 is cut to the
    // upper limit of 100.
    binding.SetFloatValue(Bind(binding, made.system, "simulationSpeed").curve, 500.0f);
    EXPECT_EQ(made.system.GetMainSettings().simulationSpeed, 100.0f);

    // A curve whose hash has no entry reads 0 and changes nothing.
    const BoundCurve stale{&made.system, 12345u};
    EXPECT_EQ(binding.GetFloatValue(stale), 0.0f);
    // Find returns null, so the write is dropped before the target system is touched.
    binding.SetFloatValue(stale, 9.0f);
}

using ParticleSystemPropertyBindingFrameTest = ParticleSystemFrameTest;

// A write that reached the modules while a worker was reading them would race, so the pending job
// has to be finished by the write itself.
TEST_F(ParticleSystemPropertyBindingFrameTest, WritesCompleteTheSystemsJobFirst)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystemObject made;
    made.system.Play(true);
    AdvanceOneFrame();
    // Starts the update without finishing it, which leaves the system's job pending.
    GetParticleSystemUpdateManagerIfExists()->BeginUpdateAll();
    // Without a pending job the check after the write would pass and prove nothing.
    ASSERT_TRUE(made.system.HasPendingJob());
    binding.SetFloatValue(Bind(binding, made.system, "EmissionModule.rateOverTime.scalar").curve, 3.0f);
    EXPECT_FALSE(made.system.HasPendingJob());
    // Closes the update begun above, so the manager is not left halfway for later tests.
    GetParticleSystemUpdateManagerIfExists()->EndUpdateAll();
}

// Registration does nothing when a binding already exists, so this needs a start with none
// registered.
TEST(ParticleSystemPropertyBinding, RegistersForTheParticleSystemClassAsKind27)
{
    RecordingAnimation animation;
    // Kept for the end of the test: the recorder lives on the stack, and the global pointer to it
    // must not outlive it.
    IAnimation* previous = GetIAnimation();
    SetIAnimation(&animation);
    RegisterParticleSystemPropertyBinding();
    EXPECT_EQ(animation.registered.type, ParticleSystem::GetClassType());
    EXPECT_EQ(animation.registered.kind, 27);
    EXPECT_NE(animation.registered.binding, nullptr);
    // Frees the binding as well, so the recorded pointer is compared before this call and not used
    // after it.
    UnregisterParticleSystemPropertyBinding();
    EXPECT_EQ(animation.unregisteredKind, 27);
    SetIAnimation(previous);
}
