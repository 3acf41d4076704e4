/*
 * Checks the module block directly and through in-memory streams: defaults after construction,
 * address order, stored order, and enabled flags that survive a write and a read. A table of names
 * and base-class pointers lets the tests loop over modules of different types. Small owner structs
 * act as the root object that the transfer helpers walk; both report the same type name, and the
 * last test reads a stream written from one into the other.
 */
#include "Modules/ParticleSystem/ParticleSystemModules.h"

#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ParticleSystemModulesTests
{

using InMemoryTransfer::Bytes;

namespace
{
const MemLabelId kLabel(kMemParticles);

// Transfer forwards straight to the block, so the modules become direct children of the root with
// no level in between. The stored order test walks exactly those children.
struct Owner
{
    // The initializer supplies the label, which leaves Owner default constructible although the
    // block itself needs an argument.
    ParticleSystemModules modules{kLabel};
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { modules.Transfer(transfer); }
};

// Every module with its name, in block order.
std::vector<std::pair<std::string, ParticleSystemModule*>> InBlockOrder(ParticleSystemModules& m)
{
    // The pointers lead into the block passed in, so the list must not outlive it. It is kept by
    // hand, apart from the class: the count check catches a missing entry and the address check
    // one out of member order.
    return {{"InitialModule", &m.initialModule},
            {"ShapeModule", &m.shapeModule},
            {"EmissionModule", &m.emissionModule},
            {"SizeModule", &m.sizeModule},
            {"RotationModule", &m.rotationModule},
            {"ColorModule", &m.colorModule},
            {"UVModule", &m.uvModule},
            {"VelocityModule", &m.velocityModule},
            {"InheritVelocityModule", &m.inheritVelocityModule},
            {"ForceModule", &m.forceModule},
            {"ExternalForcesModule", &m.externalForcesModule},
            {"ClampVelocityModule", &m.clampVelocityModule},
            {"NoiseModule", &m.noiseModule},
            {"SizeBySpeedModule", &m.sizeBySpeedModule},
            {"RotationBySpeedModule", &m.rotationBySpeedModule},
            {"ColorBySpeedModule", &m.colorBySpeedModule},
            {"CollisionModule", &m.collisionModule},
            {"TrailModule", &m.trailModule},
            {"TriggerModule", &m.triggerModule},
            {"SubModule", &m.subModule},
            {"LightsModule", &m.lightsModule},
            {"CustomDataModule", &m.customDataModule}};
}

TEST(ParticleSystemModules, NewBlockHasTheDefaultsOfANewComponent)
{
    ParticleSystemModules modules(kLabel);
    // Three modules start enabled; the loop also checks that the other 19 start disabled.
    const std::vector<std::string> enabledByDefault = {"InitialModule", "ShapeModule", "EmissionModule"};
    const auto all = InBlockOrder(modules);
    // Ends the test on a wrong count, because the loop below sees only what the list holds and
    // would pass over a forgotten module.
    ASSERT_EQ(all.size(), size_t(ParticleSystemModules::kModuleCount));
    for (const auto& [name, module] : all)
    {
        const bool expected =
            std::find(enabledByDefault.begin(), enabledByDefault.end(), name) != enabledByDefault.end();
        EXPECT_EQ(module->enabled, expected) << name;
    }
    EXPECT_EQ(modules.emissionModule.rateOverTime.scalar, 10.0f);
    EXPECT_EQ(modules.emissionModule.rateOverDistance.scalar, 0.0f);
    EXPECT_EQ(modules.emissionModule.m_BurstCount, 0);
    // Index 7 lies beyond the burst count of 0, yet its slot exists and already carries the
    // default count of 30.
    EXPECT_EQ(modules.emissionModule.m_Bursts[7].countCurve.scalar, 30.0f);
    EXPECT_EQ(modules.velocityModule.speedModifier.scalar, 1.0f);
    EXPECT_EQ(modules.velocityModule.radial.scalar, 0.0f);
    EXPECT_EQ(modules.velocityModule.radial.GetMode(), kMinMaxCurveConstant);
}

// Members are built in declaration order (and torn down in reverse): the block order.
TEST(ParticleSystemModules, ModulesLieInBlockOrder)
{
    ParticleSystemModules modules(kLabel);
    const auto all = InBlockOrder(modules);
    // Starts at 1 so that i - 1 exists. The 21 neighbouring pairs suffice: if each module lies
    // after the one before it, the whole order follows.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(reinterpret_cast<uintptr_t>(all[i - 1].second), reinterpret_cast<uintptr_t>(all[i].second))
            << all[i].first;
}

TEST(ParticleSystemModules, StoredOrderPutsTrailAfterLights)
{
    Owner owner;
    const TypeTree tree = InMemoryTransfer::BuildTree(owner);
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children(); child; child = child.Next())
    {
        names.push_back(child.GetName());
        // The field name and the module's own type string must agree, which ties the literals in
        // Transfer to the module classes.
        EXPECT_STREQ(child.GetName(), child.GetType());
        // Each module holds "enabled" first.
        ASSERT_TRUE(child.Children());
        EXPECT_STREQ(child.Children().GetName(), "enabled");
    }
    // Indexes 17 to 20 hold trail, trigger, sub-emitter and lights. The rotation brings index 18
    // to the front of that range, giving trigger, sub-emitter, lights, trail. Index 21, custom
    // data, is outside the half-open range and stays last.
    std::vector<std::string> expected;
    for (const auto& entry : InBlockOrder(owner.modules))
        expected.push_back(entry.first);
    // Block order 18 (trail) is stored after 19..21.
    std::rotate(expected.begin() + 17, expected.begin() + 18, expected.begin() + 21);
    EXPECT_EQ(names, expected);
}

TEST(ParticleSystemModules, ReadBackKeepsEveryEnabledFlag)
{
    Owner source;
    const auto all = InBlockOrder(source.modules);
    // Turns on indexes 1, 4, 7 and so on up to 19. This departs from the defaults both ways:
    // rotation (4) goes on and emission (2) goes off, so a reader that left the defaults alone
    // would fail.
    for (size_t i = 0; i < all.size(); ++i)
        all[i].second->enabled = i % 3 == 1;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);

    // One target for each way of reading: from the bytes alone, and from the bytes with the tree
    // that describes them.
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    const auto readBinary = InBlockOrder(binary.modules), readChecked = InBlockOrder(checked.modules);
    for (size_t i = 0; i < all.size(); ++i)
    {
        // The main module is always on.
        const bool expected = i == 0 || all[i].second->enabled;
        // Index 0 is written as disabled, since 0 % 3 is 0, and must still come back enabled from
        // both readers.
        EXPECT_EQ(readBinary[i].second->enabled, expected) << all[i].first;
        EXPECT_EQ(readChecked[i].second->enabled, expected) << all[i].first;
    }
}

// A stream of an older writer with only two modules.
template <const char* Name> struct ModuleStub : ParticleSystemModule
{
    // Each instantiation returns its own argument, so one template poses as two module types. The
    // inherited Transfer writes only the flag and its padding.
    static const char* GetTypeString() { return Name; }
};
// A string literal cannot be a template argument, but the address of a named array with static
// storage can.
constexpr char kEmission[] = "EmissionModule";
constexpr char kCollision[] = "CollisionModule";

struct StubOwner
{
    ModuleStub<kEmission> emission;
    ModuleStub<kCollision> collision;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("EmissionModule", emission);
        transfer.Transfer("CollisionModule", collision);
    }
};

TEST(ParticleSystemModules, MissingModulesKeepTheirDefaults)
{
    StubOwner source;
    // Both flags go against their defaults, emission on and collision off, so the values found
    // below must have come from the stream.
    source.emission.enabled = false;
    source.collision.enabled = true;
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    Owner read;
    // Needs the checked read: the tree tells the reader that just two modules are present, whereas
    // a plain read would expect all 22.
    InMemoryTransfer::ReadChecked(tree, bytes, read);
    EXPECT_FALSE(read.modules.emissionModule.enabled);
    EXPECT_TRUE(read.modules.collisionModule.enabled);
    EXPECT_TRUE(read.modules.initialModule.enabled);
    EXPECT_TRUE(read.modules.shapeModule.enabled);
    EXPECT_FALSE(read.modules.noiseModule.enabled);
    // The emission module was in the stream, but with its flag alone; the fields it lacked keep
    // their defaults as well.
    EXPECT_EQ(read.modules.emissionModule.rateOverTime.scalar, 10.0f);
}
} // namespace

} // namespace ParticleSystemModulesTests
