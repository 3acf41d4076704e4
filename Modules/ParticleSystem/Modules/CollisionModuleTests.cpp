#include "Modules/ParticleSystem/Modules/CollisionModule.h"

#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ParticleModuleTransferTestSupport.h"
#include "Modules/ParticleSystem/ParticleSystemFrameTest.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/IRaycast.h"
#include "Runtime/Geometry/NullPhysics.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace CollisionModuleTests
{

using InMemoryTransfer::Bytes;

namespace
{
using Owner = ModuleOwner<CollisionModule>;

// Gives nearly every ranged field a value outside its range, then looks at three modules: the
// source itself, a plain stream read and a read checked against the type tree. The source is among
// them because building the tree and writing the stream also clamp the object being transferred,
// not just the one being read.
TEST(CollisionModule, StoredFieldsInOrderAndClampedInEveryReader)
{
    Owner source;
    CollisionModule& m = source.module;
    m.enabled = true;
    m.type = 7;
    m.collisionMode = -2;
    m.colliderForce = -1.0f;
    // A two-constant curve has two ends to clamp, and each leaves the range on its own side here:
    // scalar 1.5 comes back as 1 and minScalar -0.5 as 0.
    m.m_Dampen.Reset(kMinMaxCurveTwoConstants, 1.5f);
    m.m_Dampen.minScalar = -0.5f;
    m.m_Bounce.Reset(kMinMaxCurveConstant, 3.0f);
    // NaN compares false with both bounds, so a clamp built from comparisons lets it through. The
    // check further down pins that behaviour, which a rewrite of the clamp could change unnoticed.
    m.m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, std::numeric_limits<float>::quiet_NaN());
    m.minKillSpeed = -3.0f;
    m.maxKillSpeed = 20.0f;
    m.radiusScale = 0.0f;
    // The layer mask, maxKillSpeed and the plane reference hold valid values. They show that the
    // transfer carries ordinary data through unchanged next to the clamped fields.
    m.collidesWith.m_Bits = 0x5u;
    m.maxCollisionShapes = -4;
    m.quality = 9;
    m.voxelSize = -1.0f;
    m.collisionMessages = true;
    m.planes[2] = InstanceID(42);
    const TypeTree tree = InMemoryTransfer::BuildTree(source);
    // The names are compared as an ordered list, so a field that is renamed, moved, added or
    // dropped fails here. Stored data depends on both the names and the order.
    EXPECT_EQ(ModuleFieldNames(tree), (std::vector<std::string>{"enabled",
                                                                "type",
                                                                "collisionMode",
                                                                "colliderForce",
                                                                "multiplyColliderForceByParticleSize",
                                                                "multiplyColliderForceByParticleSpeed",
                                                                "multiplyColliderForceByCollisionAngle",
                                                                "plane0",
                                                                "plane1",
                                                                "plane2",
                                                                "plane3",
                                                                "plane4",
                                                                "plane5",
                                                                "m_Dampen",
                                                                "m_Bounce",
                                                                "m_EnergyLossOnCollision",
                                                                "minKillSpeed",
                                                                "maxKillSpeed",
                                                                "radiusScale",
                                                                "collidesWith",
                                                                "maxCollisionShapes",
                                                                "quality",
                                                                "voxelSize",
                                                                "collisionMessages",
                                                                "collidesWithDynamic",
                                                                "interiorCollisions"}));
    const Bytes bytes = InMemoryTransfer::WriteStream(source);
    Owner binary, checked;
    InMemoryTransfer::ReadStream(bytes, binary);
    InMemoryTransfer::ReadChecked(tree, bytes, checked);
    // The bounds differ by field: type 7 ends at 1, quality 9 at 2, bounce 3 at 2, while
    // radiusScale and voxelSize stop at 0.0001 and so stay above zero.
    for (const Owner* read : {&source, &binary, &checked})
    {
        const CollisionModule& r = read->module;
        EXPECT_TRUE(r.enabled);
        EXPECT_EQ(r.type, 1);
        EXPECT_EQ(r.collisionMode, 0);
        EXPECT_EQ(r.colliderForce, 0.0f);
        EXPECT_EQ(r.m_Dampen.scalar, 1.0f);
        EXPECT_EQ(r.m_Dampen.minScalar, 0.0f);
        EXPECT_EQ(r.m_Bounce.scalar, 2.0f);
        EXPECT_TRUE(std::isnan(r.m_EnergyLossOnCollision.scalar)) << "the curve clamps keep NaN";
        EXPECT_EQ(r.minKillSpeed, 0.0f);
        EXPECT_EQ(r.maxKillSpeed, 20.0f);
        EXPECT_EQ(r.radiusScale, 0.0001f);
        EXPECT_EQ(r.collidesWith.m_Bits, 0x5u);
        EXPECT_EQ(r.maxCollisionShapes, 0);
        EXPECT_EQ(r.quality, 2);
        EXPECT_EQ(r.voxelSize, 0.0001f);
        EXPECT_TRUE(r.collisionMessages);
        EXPECT_EQ(r.planes[2], InstanceID(42));
    }
}

// Building a type tree runs the same transfer code over a live object, so it has side effects on
// that object. Each case breaks one curve's range, and the helper applies set and then check
// around the tree build, with no stream written by this test.
TEST(CollisionModule, BuildingTheTypeTreeClampsTheCurves)
{
    struct Case
    {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing; everything they
        // touch arrives through the module argument.
        void (*set)(CollisionModule&);
        bool (*check)(const CollisionModule&);
    };
    const Case cases[] = {
        {"dampen", [](CollisionModule& m) { m.m_Dampen.Reset(kMinMaxCurveConstant, 1.5f); },
         [](const CollisionModule& m) { return m.m_Dampen.scalar == 1.0f; }},
        {"bounce", [](CollisionModule& m) { m.m_Bounce.Reset(kMinMaxCurveTwoConstants, 3.0f); },
         [](const CollisionModule& m) { return m.m_Bounce.scalar == 2.0f && m.m_Bounce.minScalar == 2.0f; }},
        {"energy loss", [](CollisionModule& m) { m.m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, -1.0f); },
         [](const CollisionModule& m) { return m.m_EnergyLossOnCollision.scalar == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        ExpectTypeTreeBuildClamps<Owner>(c.name, c.set, c.check);
    }
}

// These defaults are also what a reader leaves in place for fields that older data lacks, so
// changing one alters how such data loads as well as how a new component behaves.
TEST(CollisionModule, DefaultsOfANewComponent)
{
    CollisionModule m{MemLabelId(kMemParticles)};
    EXPECT_FALSE(m.enabled);
    EXPECT_EQ(m.m_Dampen.scalar, 0.0f);
    EXPECT_EQ(m.m_Bounce.scalar, 1.0f);
    EXPECT_EQ(m.m_EnergyLossOnCollision.scalar, 0.0f);
    EXPECT_EQ(m.maxKillSpeed, 10000.0f);
    EXPECT_EQ(m.collidesWith.m_Bits, 0xFFFFFFFFu);
    EXPECT_EQ(m.maxCollisionShapes, 256);
    EXPECT_EQ(m.voxelSize, 0.5f);
    EXPECT_TRUE(m.multiplyColliderForceByCollisionAngle);
    EXPECT_TRUE(m.collidesWithDynamic);
}

// Older layouts: plain floats for the three curves, and a smaller world radius scale.
struct OldCollisionModule
{
    // The version steers the writer: above 1, Transfer stops after radiusScale and the stream
    // holds none of the three curve floats. withBounce drops a single field from a first-version
    // stream, which tests a gap between fields that are present.
    int32_t version = 1;
    int32_t type = 0;
    bool withBounce = true;
    static const char* GetTypeString() { return "CollisionModule"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer("enabled", enabled);
        // The flag before this is a single byte, so padding is needed before the 32-bit values.
        // The layout has to match what the reader expects at this point.
        transfer.Align();
        int32_t mode = 0;
        transfer.Transfer("type", type);
        transfer.Transfer("collisionMode", mode);
        float radius = 0.8f, dampen = 0.2f, bounce = 3.0f, loss = 0.1f;
        transfer.Transfer("radiusScale", radius);
        // Leaving here also keeps the old curve names out of the type tree, since the tree is
        // built by running this same function.
        if (version > 1)
            return;
        transfer.Transfer("dampen", dampen);
        if (withBounce)
            transfer.Transfer("bounce", bounce);
        transfer.Transfer("energyLossOnCollision", loss);
    }
};

// Nests the old block under the field name CollisionModule inside a type called ParticleSystem, so
// that data written from here can be read into an Owner.
struct OldOwner
{
    OldCollisionModule module;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <typename T> void Transfer(T& transfer) { transfer.Transfer("CollisionModule", module); }
};

// Writes each old layout with its own type tree and reads the result into a current module, which
// forces the reader to match fields by that tree and to convert by version. For the second version
// of world type, radiusScale 0.8 becomes 0.01; with the planes type the same 0.8 is kept.
TEST(CollisionModule, OlderDataIsConverted)
{
    struct Case
    {
        const char* name;
        OldCollisionModule old;
        float dampen, bounce, loss, radiusScale;
    };
    // The first version's values are taken unclamped; a missing one keeps the curve as it was.
    const Case cases[] = {
        {"first version", {1, 0, true}, 0.2f, 3.0f, 0.1f, 0.8f},
        {"first version without bounce", {1, 0, false}, 0.2f, 0.7f, 0.1f, 0.8f},
        {"second version of world type", {2, 1, true}, 0.0f, 0.7f, 0.0f, 0.01f},
        {"second version of planes type", {2, 0, true}, 0.0f, 0.7f, 0.0f, 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Owner read;
        // A bounce of 0.7 differs from both the default of 1 and the stored 3, so the result tells
        // where the value came from. Seeing 0.7 means the reader left the curve alone; seeing 3
        // means the old float was taken, even though the current range ends at 2.
        read.module.m_Bounce.Reset(kMinMaxCurveConstant, 0.7f);
        OldOwner old{c.old};
        InMemoryTransfer::ReadChecked(InMemoryTransfer::BuildTree(old), InMemoryTransfer::WriteStream(old), read);
        EXPECT_FLOAT_EQ(read.module.m_Dampen.scalar, c.dampen);
        EXPECT_FLOAT_EQ(read.module.m_Bounce.scalar, c.bounce);
        EXPECT_FLOAT_EQ(read.module.m_EnergyLossOnCollision.scalar, c.loss);
        EXPECT_FLOAT_EQ(read.module.radiusScale, c.radiusScale);
    }
}

// A system in world space with two plane transforms: A at y = 0 facing up, B at x = 0 facing +x.
struct PlaneScene
{
    // Each member is a complete object of its own. child takes no part in plane collisions and
    // serves as the sub-emitter target in the lifetime test.
    ParticleSystemObject object, planeA, planeB, child;

    PlaneScene()
    {
        object.system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
        // A plane faces along its transform's up axis. Turning by -90 degrees about z carries (0,
        // 1, 0) to (1, 0, 0), which gives B its +x normal.
        planeB.transform.SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, -1.5707964f)));
        CollisionModule& m = Collision();
        m.enabled = true;
        // The planes go in slots 1 and 3, leaving unset slots before and between them, so every
        // pass over this scene also has to skip empty references. A's lower slot is what gives it
        // precedence over B.
        m.planes[1] = planeA.transform.GetInstanceID();
        m.planes[3] = planeB.transform.GetInstanceID();
        m.collisionMessages = true;
    }
    CollisionModule& Collision() { return object.system.GetModules().collisionModule; }
    ParticleStore& Store() { return object.system.GetParticles(); }

    // Appends one particle and returns its index. The fields are separate arrays, so each value is
    // written at the same index after the resize has made room for it. With size 1 and the default
    // radius scale the collision radius is 0.5, and an inverse lifetime of 0.5 means a lifetime of
    // 2 seconds, or 1 percent of age per 0.02 step.
    size_t Add(const Vector3f& p, const Vector3f& v, float agePercent = 0.0f)
    {
        ParticleStore& store = Store();
        const size_t i = store.GetParticleCount();
        store.Reserve(32);
        store.Resize(i + 1);
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][i] = p[axis];
            store.velocity[axis][i] = v[axis];
            store.animatedVelocity[axis][i] = 0.0f;
        }
        store.size[0][i] = 1.0f;
        store.agePercent[i] = agePercent;
        store.inverseStartLifetime[i] = 0.5f;
        // Seeds differ by index, so particles in one scene do not share a seed, yet they are the
        // same from run to run.
        store.randomSeed[i] = 7u + static_cast<uint32_t>(i);
        return i;
    }

    // One collision pass as the step runs it, with a context prepared now.
    void Collide(float dt = 0.02f)
    {
        // The context is built for each pass, so module settings, plane references and transforms
        // changed after the scene was constructed still count. It has to outlive Update and is
        // destroyed right after it; hits that must last from pass to pass therefore live in the
        // module's cache, not here.
        ParticleUpdateContext* context = CreateParticleUpdateContext(object.system, dt);
        Collision().Update(*context, Store(), 0, dt);
        DestroyParticleUpdateContext(context);
    }
};

Vector3f Position(const ParticleStore& s, size_t i) { return {s.position[0][i], s.position[1][i], s.position[2][i]}; }
Vector3f Velocity(const ParticleStore& s, size_t i) { return {s.velocity[0][i], s.velocity[1][i], s.velocity[2][i]}; }

void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Covers which plane is chosen and where the particle ends. With radius 0.5 the centre is mirrored
// about the height 0.5 above the plane, so y 0.3 becomes 2 × 0.5 - 0.3 = 0.7 whatever the speed.
// Being in reach is enough for a hit, even when moving away, unless the motion runs parallel to
// the plane.
TEST(CollisionModule, PlaneHitsReflectTheParticleAboutTheFirstPlaneInReach)
{
    struct Case
    {
        const char* name;
        Vector3f p, v;
        bool collides;
        Vector3f position, velocity;
        // A function instead of an ID, because every case builds a fresh scene and the planes'
        // instance IDs are known only once that scene exists.
        InstanceID (*plane)(PlaneScene&);
    };
    const auto planeA = [](PlaneScene& s) { return s.planeA.transform.GetInstanceID(); };
    const auto planeB = [](PlaneScene& s) { return s.planeB.transform.GetInstanceID(); };
    // Radius 0.5 (size 1, radiusScale 1), bounce 1, no dampen.
    const Case cases[] = {
        // Within reach and moving away: contact 0.2 ahead at y 0.5, reflected back towards A.
        {"moving away", {5, 0.3f, 0}, {0, 1, 0}, true, {5, 0.7f, 0}, {0, -1, 0}, planeA},
        {"falling", {5, 0.3f, 0}, {0, -2, 0}, true, {5, 0.7f, 0}, {0, 2, 0}, planeA},
        // In reach of both: A comes first in the plane order.
        {"in reach of both", {0.2f, 0.2f, 0}, {-1, -1, 0}, true, {0.2f, 0.8f, 0}, {-1, 1, 0}, planeA},
        {"only B in reach", {0.2f, 3, 0}, {-1, 0, 0}, true, {0.8f, 3, 0}, {1, 0, 0}, planeB},
        {"parallel to A", {5, 0.1f, 0}, {1, 0, 0}, false, {5, 0.1f, 0}, {1, 0, 0}, planeA},
        {"out of reach", {5, 0.6f, 0}, {0, -1, 0}, false, {5, 0.6f, 0}, {0, -1, 0}, planeA},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh scene per case keeps the tested particle at index 0 and the event list free of
        // earlier hits.
        PlaneScene scene;
        scene.Add(c.p, c.v);
        scene.Collide();
        const ParticleStore& store = scene.Store();
        ExpectNear(Position(store, 0), c.position);
        ExpectNear(Velocity(store, 0), c.velocity);
        // This has to stop the test on a mismatch, since the lines below index the first event.
        ASSERT_EQ(store.collisionEvents.size(), c.collides ? 1u : 0u);
        if (!c.collides)
            continue;
        // A plane has no separate body, so the event names the plane's transform as both collider
        // and body.
        EXPECT_EQ(store.collisionEvents[0].colliderInstanceID, c.plane(scene));
        EXPECT_EQ(store.collisionEvents[0].bodyInstanceID, c.plane(scene));
        // The event keeps the velocity from before the hit, while the store already holds the
        // reflected one.
        ExpectNear(store.collisionEvents[0].velocity, c.v);
    }
}

// Follows one falling particle through energy loss and the kill limits. The loss is a share of the
// whole lifetime, not of what remains: age 20 with loss 0.5 gives 20 + 50 = 70, and age 60 would
// reach 110 and so dies. A particle killed by its hit is still reflected, still recorded and still
// triggers the sub-emitter.
TEST(CollisionModule, LifetimeLossKillSpeedsAndDeadParticles)
{
    struct Case
    {
        const char* name;
        float loss, minKill, maxKill, bounce;
        float speed; // falling onto A
        float agePercent;
        float ageAfter;
        size_t events, childParticles;
    };
    // Killed particles get an age just past 100 instead of the computed sum, so 110 is not what
    // the store shows. The particle that arrives dead at 100.5 ends at this value too.
    const float killed = 100.00001f;
    const Case cases[] = {
        {"full loss at age 0 survives at 100", 1.0f, 0, 10000, 1.0f, 3.0f, 0.0f, 100.0f, 1, 1},
        {"half loss", 0.5f, 0, 10000, 1.0f, 3.0f, 20.0f, 70.0f, 1, 1},
        {"loss past the end kills", 0.5f, 0, 10000, 1.0f, 3.0f, 60.0f, killed, 1, 1},
        // The speed at impact counts, not what the bounce leaves.
        {"fast enough at impact", 0.0f, 2, 10000, 0.1f, 3.0f, 0.0f, 0.0f, 1, 1},
        {"too slow", 0.0f, 4, 10000, 1.0f, 3.0f, 0.0f, killed, 1, 1},
        {"too fast", 0.0f, 0, 2, 1.0f, 3.0f, 0.0f, killed, 1, 1},
        // Already dead: moved and reflected, nothing else.
        {"already dead", 0.0f, 0, 10000, 1.0f, 3.0f, 100.5f, killed, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaneScene scene;
        CollisionModule& m = scene.Collision();
        m.m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, c.loss);
        m.m_Bounce.Reset(kMinMaxCurveConstant, c.bounce);
        m.minKillSpeed = c.minKill;
        m.maxKillSpeed = c.maxKill;
        ParticleSystem& child = scene.child.system;
        // With no continuous rate, no shape and one burst of a single particle, the child's
        // particle count equals the number of times the collision triggered it.
        child.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        child.GetModules().emissionModule.m_BurstCount = 1;
        child.GetModules().emissionModule.m_Bursts[0].countCurve.Reset(kMinMaxCurveConstant, 1.0f);
        child.GetModules().shapeModule.enabled = false;
        SubModule& sub = scene.object.system.GetModules().subModule;
        sub.enabled = true;
        sub.subEmitters.push_back({child.GetInstanceID(), kParticleSubEmitterCollision, 0});

        scene.Add({5, 0.3f, 0}, {0, -c.speed, 0}, c.agePercent);
        scene.Collide();
        const ParticleStore& store = scene.Store();
        EXPECT_FLOAT_EQ(store.agePercent[0], c.ageAfter);
        EXPECT_NEAR(store.velocity[1][0], c.speed * c.bounce, 1e-5f);
        EXPECT_EQ(store.collisionEvents.size(), c.events);
        EXPECT_EQ(child.GetParticles().GetParticleCount(), c.childParticles);
    }
}

// Curve modes are read at time 0 and scaled; the random value comes from the module's generator,
// three draws per group of four hits.
TEST(CollisionModule, CurvesAreTakenAtTimeZeroWithTheModulesRandom)
{
    PlaneScene scene;
    CollisionModule& m = scene.Collision();
    m.m_Dampen.Reset(kMinMaxCurveCurve, 0.5f); // a ramp from 0 at time 0
    m.m_Bounce.Reset(kMinMaxCurveTwoConstants, 1.0f);
    // With bounce ranging from 0 to 1 the curve returns the random number itself, and with an
    // incoming speed of 1 the reflected y velocity is that number. No scaling has to be undone in
    // the comparison.
    m.m_Bounce.minScalar = 0.0f;
    m.SeedRandom(3u);
    Rand4 expected;
    Rand4::SetSeed(expected, 3u);
    // Five hits fill one group of four and begin a second. At x 2 to 6 the particles are beyond
    // B's reach, so all of them hit A and the hits keep the particle order.
    for (int i = 0; i < 5; ++i)
        scene.Add({static_cast<float>(i + 2), 0.3f, 0}, {0, -1, 0});
    scene.Collide();
    float bounces[2][4], scratch[4];
    for (auto& group : bounces)
    {
        // The first draw of a group feeds the bounce. The other two must be taken as well, or the
        // second group would start from the wrong state. A group costs three draws even when it
        // holds a single hit, as the second one does here.
        expected.GetFloat(group);
        expected.GetFloat(scratch);
        expected.GetFloat(scratch);
    }
    const ParticleStore& store = scene.Store();
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(store.velocity[1][i], bounces[i / 4][i % 4], 1e-5f) << i;
    // No dampen at time 0, so the speed along the plane is kept.
    EXPECT_EQ(std::memcmp(m.m_Random.w, expected.w, sizeof(expected.w)), 0);
}

// Without events to record the hits are applied as they are found; with them they are listed
// first. Either way the particles end alike, bit for bit, and the generator advances alike.
TEST(CollisionModule, PlaneHitsApplyAlikeWithAndWithoutEventRecording)
{
    struct Outcome
    {
        std::vector<float> values;
        std::vector<uint32_t> random;
        size_t events;
    };
    Outcome outcomes[2];
    // Both rounds build the same scene with the same seed; collisionMessages is the one setting
    // that differs.
    for (int record = 0; record < 2; ++record)
    {
        PlaneScene scene;
        CollisionModule& m = scene.Collision();
        m.collisionMessages = record != 0;
        m.m_Bounce.Reset(kMinMaxCurveTwoConstants, 0.9f);
        m.m_Bounce.minScalar = 0.1f;
        m.m_Dampen.Reset(kMinMaxCurveTwoConstants, 0.3f);
        m.m_EnergyLossOnCollision.Reset(kMinMaxCurveTwoConstants, 0.4f);
        m.maxKillSpeed = 2.5f;
        m.SeedRandom(11u);
        // Hits of either plane, misses between them, a fast particle killed and a dead one.
        for (int i = 0; i < 11; ++i)
            scene.Add({static_cast<float>(i % 4) - 0.7f, i % 3 == 0 ? 4.0f : 0.2f + 0.05f * static_cast<float>(i), 0},
                      {0.3f * static_cast<float>(i % 2), i == 5 ? -3.0f : -1.0f, 0.1f}, i == 8 ? 100.5f : 0.0f);
        scene.Collide();
        const ParticleStore& store = scene.Store();
        Outcome& out = outcomes[record];
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
        {
            const Vector3f p = Position(store, i), v = Velocity(store, i);
            // Seven floats per particle, which is what the division and remainder by 7 in the
            // failure message rely on.
            out.values.insert(out.values.end(), {p.x, p.y, p.z, v.x, v.y, v.z, store.agePercent[i]});
        }
        out.random.assign(m.m_Random.w, m.m_Random.w + 4);
        out.events = store.collisionEvents.size();
    }
    EXPECT_EQ(outcomes[0].events, 0u);
    EXPECT_GE(outcomes[1].events, 5u);
    ASSERT_EQ(outcomes[0].values.size(), outcomes[1].values.size());
    // Exact comparison is intended here: a tolerance would hide a difference in the order of
    // arithmetic between the two paths.
    for (size_t k = 0; k < outcomes[0].values.size(); ++k)
        EXPECT_EQ(outcomes[0].values[k], outcomes[1].values[k]) << "particle " << k / 7 << " value " << k % 7;
    EXPECT_EQ(outcomes[0].random, outcomes[1].random);
}

TEST(CollisionModule, PlanesOutsideTheWorldSpaceAreTurnedIntoTheSystemsSpace)
{
    PlaneScene scene;
    scene.object.system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceLocal;
    scene.object.transform.SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    scene.object.system.UpdateEmitterTransform();
    // Local y = -9.7 is world y 0.3, in reach of A.
    scene.Add({5, -9.7f, 0}, {0, -1, 0});
    scene.Collide();
    const ParticleStore& store = scene.Store();
    ExpectNear(Position(store, 0), {5, -9.3f, 0});
    ASSERT_EQ(store.collisionEvents.size(), 1u);
    // For a plane the intersection is the particle's centre at contact, one radius above the
    // surface, hence y 0.5 and not 0.
    ExpectNear(store.collisionEvents[0].intersection, {5, 0.5f, 0});
}

// Covers an ID that is expected to match no object and an ID of an object that is not a transform.
// The particle is placed where A would reflect it, so an unchanged velocity of -1 shows that
// neither reference was used as a plane.
TEST(CollisionModule, UnsetOrDeadPlaneReferencesAreSkipped)
{
    PlaneScene scene;
    CollisionModule& m = scene.Collision();
    m.planes[1] = InstanceID(123456);
    m.planes[3] = scene.object.gameObject.GetInstanceID(); // no transform
    scene.Add({5, 0.3f, 0}, {0, -1, 0});
    scene.Collide();
    EXPECT_FLOAT_EQ(scene.Store().velocity[1][0], -1.0f);
    EXPECT_TRUE(scene.Store().collisionEvents.empty());
}

// Falling particles with gravity onto A, bouncing at 0.5: none is ever below the plane.
TEST(CollisionModule, SimulatedParticlesStayAboveThePlane)
{
    PlaneScene scene;
    ParticleSystem& s = scene.object.system;
    s.GetModules().collisionModule.m_Bounce.Reset(kMinMaxCurveConstant, 0.5f);
    // A radius this small lets particles come practically down to the plane, so the lowest height
    // tests the plane itself and not a cushion of half a unit above it.
    s.GetModules().collisionModule.radiusScale = 0.0001f;
    s.GetModules().initialModule.gravityModifier.Reset(kMinMaxCurveConstant, 1.0f);
    // A lifetime of 5 seconds exceeds the 3 seconds simulated (150 steps of 0.02), so no particle
    // leaves through old age before it can fall and bounce.
    s.GetModules().initialModule.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    s.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    s.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 20.0f);
    s.GetModules().shapeModule.enabled = false;
    scene.object.transform.SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    s.Play(true);
    // Starting at infinity means the bound would hold even if no particle existed. The count of
    // collisions is therefore checked too, as proof that particles reached the plane.
    float lowest = std::numeric_limits<float>::infinity();
    size_t collided = 0;
    for (int frame = 0; frame < 150; ++frame)
    {
        StepPlaying(s, 1, 0.02f);
        const ParticleStore& store = s.GetParticles();
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
            lowest = std::min(lowest, store.position[1][i]);
        collided += store.collisionEvents.size();
    }
    EXPECT_GE(lowest, -1e-4f);
    EXPECT_GT(collided, 0u);
}

// Through the system's step: a particle the lifetime loss kills is reflected and stays, dead,
// until the removal of the next step.
TEST(CollisionModule, ParticlesKilledByACollisionGoAtTheNextStep)
{
    PlaneScene scene;
    ParticleSystem& s = scene.object.system;
    // Without emission, the count returned by the step depends on the added particle alone.
    s.GetModules().emissionModule.enabled = false;
    s.GetModules().shapeModule.enabled = false;
    scene.Collision().m_EnergyLossOnCollision.Reset(kMinMaxCurveConstant, 0.5f);
    s.Play(true);
    scene.Add({5, 0.3f, 0}, {0, -2, 0}, 60.0f);
    ASSERT_EQ(StepPlaying(s, 1, 0.02f), 1u);
    const ParticleStore& store = scene.Store();
    EXPECT_EQ(store.collisionEvents.size(), 1u);
    EXPECT_GT(store.agePercent[0], 100.0f);
    EXPECT_GT(store.velocity[1][0], 0.0f);
    EXPECT_EQ(StepPlaying(s, 1, 0.02f), 0u);
}

// Accesses the module by table index. The order of the path list defines the indices used in the
// writes below, so inserting a path shifts all that follow it. A write is clamped to the field's
// range at once, and reading back returns the stored value, not the one passed in.
TEST(CollisionModulePropertyBindings, PathsReadAndWriteTheirFieldsWithinTheirRanges)
{
    ParticleSystemObject object;
    CollisionModule& module = object.system.GetModules().collisionModule;
    CollisionModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"CollisionModule.enabled", "CollisionModule.m_Dampen.scalar",
                        "CollisionModule.m_Dampen.minScalar", "CollisionModule.m_Bounce.scalar",
                        "CollisionModule.m_Bounce.minScalar", "CollisionModule.m_EnergyLossOnCollision.scalar",
                        "CollisionModule.m_EnergyLossOnCollision.minScalar", "CollisionModule.minKillSpeed",
                        "CollisionModule.maxKillSpeed", "CollisionModule.collidesWithDynamic",
                        "CollisionModule.radiusScale", "CollisionModule.colliderForce"},
                       {0});
    struct Write
    {
        uint32_t index;
        float value;
        float readBack;
    };
    // Switches turn floats into booleans: 0.5 and -0.5 read back as 1, while 0.0005 counts as
    // zero. The entries run in order, so the last write to index 9 leaves the switch on, as the
    // direct look at the module expects afterwards.
    const Write writes[] = {
        {0, 0.5f, 1.0f},  {1, 1.5f, 1.0f},     {2, -1.0f, 0.0f},  {3, 2.5f, 2.0f},   {4, 0.25f, 0.25f},
        {5, 0.3f, 0.3f},  {6, -0.1f, 0.0f},    {7, -2.0f, 0.0f},  {8, 50.0f, 50.0f}, {9, 0.0005f, 0.0f},
        {9, -0.5f, 1.0f}, {10, 0.0f, 0.0001f}, {11, -3.0f, 0.0f}, {11, 4.0f, 4.0f},
    };
    for (const Write& w : writes)
    {
        table.SetFloatValue(object.system, w.index, w.value);
        EXPECT_FLOAT_EQ(table.GetFloatValue(object.system, w.index), w.readBack) << w.index;
    }
    EXPECT_EQ(module.m_Bounce.scalar, 2.0f);
    EXPECT_TRUE(module.collidesWithDynamic);
    // Twelve paths take the indices 0 to 11, so 12 is the first one past the end. Reading it gives
    // 0 even after a write.
    table.SetFloatValue(object.system, 12, 4.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, 12), 0.0f);
}
} // namespace

namespace
{
// A scene query that reports lane 0 of every call as a hit on a floor at y = 0 and pushes its
// body; it records what it was asked.
class FakeRaycast final : public IRaycast
{
  public:
    // Answers at once with one made-up hit and one push, and copies the input so tests can look at
    // it after the call. It reads lane 0 of the first block, so it needs at least one particle.
    void ParticleCollision(const float* timeData, const ParticleCollisionBlock* blocks, int32_t particleCount,
                           const ParticleCollisionParameters& parameters,
                           dynamic_array<ParticleCollisionInfo>& collisions,
                           dynamic_array<ParticleForce>& forces) override
    {
        ++calls;
        step = timeData[0];
        count = particleCount;
        asked = parameters;
        // Blocks hold four lanes, so the count is rounded up: 5 particles take 2 blocks and 1
        // particle takes 1.
        recorded.assign(blocks, blocks + (particleCount + 3) / 4);
        ParticleCollisionInfo info;
        info.particleIndex = blocks[0].index[0];
        info.start = Vector3f(blocks[0].startX[0], blocks[0].startY[0], blocks[0].startZ[0]);
        // The direction is the full ray from start to end and is not normalized, so its length
        // tells how far the ray reached.
        info.direction = Vector3f(blocks[0].endX[0], blocks[0].endY[0], blocks[0].endZ[0]) - info.start;
        info.normal = Vector3f(0.0f, 1.0f, 0.0f);
        // The point lies straight below the start, which matches the path because the tests using
        // this class move their particles along y.
        info.point = Vector3f(info.start.x, 0.0f, info.start.z);
        info.colliderInstanceID = 71;
        info.ownerInstanceID = 72;
        collisions.push_back(info);
        forces.push_back({Vector3f(0.0f, -1.0f, 0.0f), info.point, nullptr});
    }
    // Counts pushes instead of calls, so an extra call with an empty list goes unnoticed but a
    // push delivered twice does not.
    void ApplyParticleForces(const dynamic_array<ParticleForce>& forces) override { applied += forces.size(); }
    void ParticleOverlapTest(ParticleOverlapBlock*, int32_t, Collider* const*, int32_t) override {}
    bool Raycast(const Vector3f&, const Vector3f&, RaycastHit&, float, int32_t, int32_t) override { return false; }
    void RaycastAll(const Vector3f&, const Vector3f&, float, int32_t, int32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    int calls = 0;
    float step = 0.0f;
    int32_t count = 0;
    ParticleCollisionParameters asked;
    std::vector<ParticleCollisionBlock> recorded;
    size_t applied = 0;
};

// Replaces the global raycast interface for one scope. The destructor also runs when a failed
// ASSERT leaves the test early, so the pointer to a local fake does not outlive it. Declare it
// after the fake, so that it is destroyed first.
struct RaycastSlot
{
    // Initialized before the constructor body runs, so it holds the interface that was active
    // before the replacement.
    IRaycast* previous = GetRaycastInterface();
    explicit RaycastSlot(IRaycast* raycast) { SetRaycastInterface(raycast); }
    ~RaycastSlot() { SetRaycastInterface(previous); }
};
} // namespace

TEST(CollisionModule, WorldCollisionsSweepEveryParticleThroughTheRaycastInterface)
{
    struct Case
    {
        const char* name;
        int32_t collisionMode, quality;
        bool local;
        int calls;
        bool dynamicColliders;
    };
    // At quality 1 the step's budget of 8 rays covers all five particles.
    const Case cases[] = {
        {"world space, quality 0", 0, 0, false, 1, true},
        {"local space", 0, 0, true, 1, true},
        {"quality 1 leaves dynamic bodies out", 0, 1, false, 1, false},
        {"2D mode has no interface", 1, 0, false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeRaycast raycast;
        RaycastSlot slot(&raycast);
        PlaneScene scene;
        CollisionModule& m = scene.Collision();
        m.type = CollisionModule::kCollisionTypeWorld;
        m.collisionMode = c.collisionMode;
        m.quality = c.quality;
        m.collidesWith.m_Bits = 0x3u;
        m.maxCollisionShapes = 7;
        m.radiusScale = 0.5f;
        ParticleSystem& system = scene.object.system;
        // The offset lowers the local positions by the same amount as it raises the system, so
        // world positions, and with them the expected query, are the same in both spaces.
        const Vector3f offset = c.local ? Vector3f(0.0f, 10.0f, 0.0f) : Vector3f(0.0f, 0.0f, 0.0f);
        if (c.local)
        {
            system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceLocal;
            scene.object.transform.SetPosition(offset);
            system.UpdateEmitterTransform();
        }
        for (int i = 0; i < 5; ++i)
            scene.Add(Vector3f(static_cast<float>(i), -0.05f, 0.0f) - offset, {0, -2, 0}); // just through the floor
        // Above quality 0 the rays are paid for from this budget. The test sets it by hand because
        // it calls the pass directly.
        if (c.quality > 0)
            system.GetState().collisionQueryCount = 8;
        scene.Collide(0.1f);
        // This must be fatal: the checks below read the recorded blocks, which stay empty if no
        // query was made.
        ASSERT_EQ(raycast.calls, c.calls);
        if (c.calls == 0)
        {
            EXPECT_TRUE(scene.Store().collisionEvents.empty());
            continue;
        }
        EXPECT_EQ(raycast.count, 5);
        EXPECT_EQ(raycast.step, 0.1f);
        // The layer mask passes through unchanged as 0x3, and below it the shape limit of 7 does
        // the same.
        EXPECT_EQ(raycast.asked.layerMask, 3);
        EXPECT_EQ(raycast.asked.maxCollisionShapes, 7);
        EXPECT_EQ(raycast.asked.dynamicColliders, c.dynamicColliders);
        ASSERT_EQ(raycast.recorded.size(), 2u);
        // Swept back over the step, in world space, with radius size × scale × 0.5.
        const ParticleCollisionBlock& first = raycast.recorded[0];
        EXPECT_EQ(first.index[3], 3);
        EXPECT_NEAR(first.startY[1], 0.15f, 1e-5f);
        // With the cache the ray probes 4 voxels ahead along the motion.
        EXPECT_NEAR(first.endY[1], c.quality > 0 ? 0.15f - 2.0f : -0.05f, 1e-5f);
        EXPECT_EQ(first.radius[0], 0.25f);
        // The last group's spare lanes repeat its first lane with the window end as index.
        const ParticleCollisionBlock& last = raycast.recorded[1];
        EXPECT_EQ(last.index[0], 4);
        EXPECT_EQ(last.index[1], 5);
        EXPECT_EQ(last.startX[3], last.startX[0]);
        // The hit particle is reflected back above the floor, the event is in world space.
        const ParticleStore& store = scene.Store();
        EXPECT_NEAR(store.velocity[1][0], 2.0f, 1e-5f);
        EXPECT_NEAR(store.position[1][0] + offset.y, 0.05f, 1e-4f);
        EXPECT_NEAR(store.position[1][1] + offset.y, -0.05f, 1e-4f) << "no hit, not moved";
        ASSERT_EQ(store.collisionEvents.size(), 1u);
        EXPECT_EQ(store.collisionEvents[0].colliderInstanceID, 71);
        EXPECT_EQ(store.collisionEvents[0].bodyInstanceID, 72);
        EXPECT_NEAR(store.collisionEvents[0].intersection.y, 0.0f, 1e-5f);
        // The push is queued in the system's state by the pass. Applying it to a body is a
        // separate, later step.
        EXPECT_EQ(system.GetState().collisionForces.size(), 1u);
    }
}

// A budget of 0 serves every particle from the cache: the hits of earlier rays in the same cell
// and direction, met along each particle's own motion.
TEST(CollisionModule, WithoutRaysParticlesTakeTheCachedHits)
{
    FakeRaycast raycast;
    RaycastSlot slot(&raycast);
    PlaneScene scene;
    CollisionModule& m = scene.Collision();
    m.type = CollisionModule::kCollisionTypeWorld;
    m.quality = 2;
    ParticlePlaybackState& state = scene.object.system.GetState();
    scene.Add({0.1f, -0.05f, 0.1f}, {0, -2, 0});
    scene.Add({0.2f, -0.05f, 0.2f}, {0, -2, 0});
    state.collisionQueryCount = 1;
    scene.Collide(0.1f);
    ASSERT_EQ(raycast.calls, 1);
    EXPECT_EQ(raycast.count, 1) << "the budget's window";
    ASSERT_NE(m.GetCache(), nullptr);
    EXPECT_EQ(m.GetCache()->GetCount(), 1u);
    // The next window starts after the particle just served, so later rays continue with the
    // others, and the ray spent is taken off the budget.
    EXPECT_EQ(state.nextCollisionQuery, 1u);
    EXPECT_EQ(state.collisionQueryCount, 0u);
    // The second particle, outside the window, took the first one's hit in the same step.
    ParticleStore& store = scene.Store();
    EXPECT_NEAR(store.velocity[1][0], 2.0f, 1e-5f);
    EXPECT_NEAR(store.velocity[1][1], 2.0f, 1e-5f);
    EXPECT_NEAR(store.position[1][1], 0.05f, 1e-4f);

    // No rays at all: both come from the cache again.
    for (size_t i = 0; i < 2; ++i)
    {
        store.velocity[1][i] = -2.0f;
        store.position[1][i] = -0.05f;
    }
    state.collisionQueryCount = 0;
    scene.Collide(0.1f);
    // The count is still 1, so these reflections can only have come from the stored hit. The cache
    // lasts between passes, although each pass has its own context.
    EXPECT_EQ(raycast.calls, 1);
    EXPECT_NEAR(store.velocity[1][0], 2.0f, 1e-5f);
    EXPECT_NEAR(store.velocity[1][1], 2.0f, 1e-5f);
    // Moving the other way the cell's hit does not apply.
    store.velocity[1][0] = 2.0f;
    store.position[1][0] = -0.05f;
    scene.Collide(0.1f);
    EXPECT_NEAR(store.velocity[1][0], 2.0f, 1e-5f);
    // The expected value is the starting -0.05: the particle keeps its position and its upward
    // speed of 2, because the cached hit belongs to downward motion.
    EXPECT_NEAR(store.position[1][0], 0.15f - 0.2f, 1e-4f);
}

// Pins the key's cell size and direction rules. With a voxel size of 0.5, cells are 0.5 wide in x
// and z but 2 tall in y, so y 1.9 shares a cell with 0.1 while 2.1 does not.
TEST(ParticleCollisionCache, KeysSplitCellsAndDirections)
{
    const Vector3f down(0, -1, 0);
    const struct
    {
        const char* name;
        Vector3f a, da, b, db;
        bool same;
    } cases[] = {
        {"one cell", {0.1f, 0.1f, 0.1f}, down, {0.4f, 1.9f, 0.4f}, down, true},
        {"y cells are four voxels tall", {0.1f, 0.1f, 0.1f}, down, {0.1f, 2.1f, 0.1f}, down, false},
        {"next x cell", {0.1f, 0.1f, 0.1f}, down, {0.6f, 0.1f, 0.1f}, down, false},
        {"negative cells", {-0.1f, 0.1f, 0.1f}, down, {0.1f, 0.1f, 0.1f}, down, false},
        {"other direction", {0.1f, 0.1f, 0.1f}, down, {0.1f, 0.1f, 0.1f}, Vector3f(0, 1, 0), false},
        {"ties favour x", {0.1f, 0.1f, 0.1f}, Vector3f(1, 1, 0), {0.1f, 0.1f, 0.1f}, Vector3f(1, 0, 0), true},
    };
    // The negative case tells flooring from truncation: truncated, both -0.1 and 0.1 would land in
    // cell 0 and share hits across the origin.
    for (const auto& c : cases)
        EXPECT_EQ(ParticleCollisionCache::Key(c.a, c.da, 0.5f) == ParticleCollisionCache::Key(c.b, c.db, 0.5f), c.same)
            << c.name;
    ParticleCollisionCache cache;
    // found starts zeroed and is filled by a successful Find, so the values compared at the end
    // must come from the cache.
    ParticleCachedHit hit{{0, 1, 0}, {1, 2, 3}, InstanceID(4), InstanceID(5)}, found{};
    EXPECT_FALSE(cache.Find({0, 0, 0}, down, found, 0.5f));
    cache.Store({0, 0, 0}, down, hit, 0.5f);
    hit.collider = InstanceID(6);
    cache.Store({0.2f, 0, 0}, down, hit, 0.5f); // same key: replaced
    // Looks up with a third position in the same cell, since x 0.3 is below 0.5 and y 0.5 below 2.
    // The returned contact is the stored point, not one adjusted to the position asked for.
    ASSERT_TRUE(cache.Find({0.3f, 0.5f, 0.1f}, down, found, 0.5f));
    EXPECT_EQ(found.collider, InstanceID(6));
    EXPECT_EQ(found.contact, Vector3f(1, 2, 3));
    // Storing under an existing key overwrites the entry, so the count stays at 1 after two
    // stores.
    EXPECT_EQ(cache.GetCount(), 1u);
}

namespace
{
// Adds nothing to its base; it gives the frame test below a suite name of its own.
class WorldCollisionFrameTest : public ParticleSystemFrameTest
{
};
} // namespace

// The pushes found in the update job reach the bodies on the main thread, once, before the
// late-update scripts run: world collisions finish within the update's beginning.
TEST_F(WorldCollisionFrameTest, BodyPushesAreAppliedAfterTheFramesUpdate)
{
    FakeRaycast raycast;
    RaycastSlot slot(&raycast);
    PlaneScene scene;
    ParticleSystem& system = scene.object.system;
    scene.Collision().type = CollisionModule::kCollisionTypeWorld;
    system.GetModules().emissionModule.enabled = false;
    system.Play(true);
    scene.Add({0, -0.05f, 0}, {0, -2, 0});
    AdvanceOneFrame();
    ParticleSystemUpdateManager& manager = *GetParticleSystemUpdateManagerIfExists();
    // When this returns, the query has run, its push has been delivered and the queue is empty.
    // Emptying the queue is what keeps the same push from being applied again.
    manager.BeginUpdateAll();
    EXPECT_EQ(raycast.calls, 1);
    EXPECT_EQ(raycast.applied, 1u);
    EXPECT_TRUE(system.GetState().collisionForces.empty());
    // The count must not move here: ending the update has nothing left to deliver.
    manager.EndUpdateAll();
    EXPECT_EQ(raycast.applied, 1u);
}

namespace
{
// Overrides the sync call alone and leaves the rest of the physics interface to its base class.
struct SyncCounter : NullPhysics
{
    void SyncTransformsIfAuto() override { ++syncs; }
    int syncs = 0;
};
} // namespace

// The update job's queries only read the physics scene: the transforms are synced on the main
// thread, when the context is made, by world collisions and triggers alone.
TEST(CollisionModule, WorldCollisionsAndTriggersSyncTheTransformsBeforeTheJob)
{
    const struct
    {
        const char* name;
        bool collision;
        int32_t type;
        int32_t collisionMode;
        bool trigger;
        int syncs;
    } cases[] = {
        {"world", true, CollisionModule::kCollisionTypeWorld, 0, false, 1},
        {"planes", true, CollisionModule::kCollisionTypePlanes, 0, false, 0},
        {"world in 2D", true, CollisionModule::kCollisionTypeWorld, 1, false, 0},
        {"world switched off", false, CollisionModule::kCollisionTypeWorld, 0, false, 0},
        {"trigger", false, CollisionModule::kCollisionTypePlanes, 0, true, 1},
    };
    SyncCounter physics;
    SetIPhysics(&physics);
    for (const auto& c : cases)
    {
        ParticleSystemObject object;
        ParticleSystemModules& modules = object.system.GetModules();
        modules.collisionModule.enabled = c.collision;
        modules.collisionModule.type = c.type;
        modules.collisionModule.collisionMode = c.collisionMode;
        modules.triggerModule.enabled = c.trigger;
        // Cleared after the object and its modules are set up, so syncs caused by the setup do not
        // count towards the case.
        physics.syncs = 0;
        ParticleUpdateContext* context = CreateParticleUpdateContext(object.system, 0.02f);
        DestroyParticleUpdateContext(context);
        EXPECT_EQ(physics.syncs, c.syncs) << c.name;
    }
    // The counter is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetIPhysics(nullptr);
}

} // namespace CollisionModuleTests
