// Module-space matrices for the four combinations of simulation and module space.
#include "Modules/ParticleSystem/ParticleModuleSpace.h"

#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"

#include <gtest/gtest.h>

namespace
{
// A transform with distinct rotation-scale entries and a translation, and another one.
Matrix4x4f Numbered(float base)
{
    // Storage is filled with base to base + 15, so swapped or transposed entries show up as
    // different values.
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = base + static_cast<float>(i);
    // The bottom row must be 0, 0, 0, 1 for an affine transform; the upper three rows keep their
    // numbers.
    m.Get(3, 0) = m.Get(3, 1) = m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

Matrix3x3f Diagonal(float x, float y, float z)
{
    Matrix3x3f m;
    m.SetZero();
    m.Get(0, 0) = x;
    m.Get(1, 1) = y;
    m.Get(2, 2) = z;
    return m;
}

void ExpectEqual(const Matrix3x3f& actual, const Matrix3x3f& expected)
{
    // Exact equality is fair here, since the inputs are small whole numbers and their products are
    // exact in float.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual.m_Data[i], expected.m_Data[i]) << "element " << i;
}
} // namespace

TEST(ParticleModuleSpace, ModuleToSimulationForEachSpaceCombination)
{
    const Matrix4x4f toWorld = Numbered(1.0f);
    const Matrix4x4f toSimulation = Numbered(100.0f);
    const Vector3f scale(2.0f, 3.0f, 4.0f);
    Matrix3x3f scaledColumns(toSimulation);
    // Each axis has its own factor, so scaling rows instead of columns, or mixing up the axes,
    // would give other numbers.
    for (int col = 0; col < 3; ++col)
        scaledColumns.SetColumn(col, scaledColumns.GetColumn(col) * scale[col]);

    struct Case
    {
        bool world, module;
        Matrix3x3f expected;
    };
    const Case cases[] = {
        {true, false, Matrix3x3f(toWorld)},
        {false, true, scaledColumns},
        {true, true, Diagonal(2.0f, 3.0f, 4.0f)},
        {false, false, Matrix3x3f::identity},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " module " << c.module);
        Matrix3x3f out;
        GetModuleToSimulationMatrix(out, c.world, c.module, toWorld, toSimulation, scale);
        ExpectEqual(out, c.expected);
    }
}

TEST(ParticleModuleSpace, PairsConvertOnlyWhenTheSpacesDiffer)
{
    const Matrix4x4f x = Numbered(1.0f);
    // Bases 1 and 100 give ranges that do not overlap, 1 to 16 and 100 to 115, so a pair returned
    // in the wrong order fails.
    const Matrix4x4f y = Numbered(100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    struct Case
    {
        bool world, module, converts;
        const Matrix4x4f* a;
        const Matrix4x4f* b;
    };
    const Case cases[] = {
        {true, false, true, &x, &y},
        {false, true, true, &y, &x},
        {true, true, false, &identity, &identity},
        {false, false, false, &identity, &identity},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " module " << c.module);
        Matrix3x3f a, b;
        EXPECT_EQ(GetModuleSpaceMatrixPair(a, b, c.world, c.module, x, y), c.converts);
        // The 3x3 pair is compared with the rotation-scale parts of the same expected matrices, so
        // both functions are held to one choice of order.
        ExpectEqual(a, Matrix3x3f(*c.a));
        ExpectEqual(b, Matrix3x3f(*c.b));
        Matrix4x4f a4, b4;
        EXPECT_EQ(GetModuleSpaceMatrixPair4x4(a4, b4, c.world, c.module, x, y), c.converts);
        EXPECT_TRUE(a4 == *c.a);
        EXPECT_TRUE(b4 == *c.b);
        // The translation is what the 4x4 pair adds over the 3x3 one.
        EXPECT_EQ(a4.GetPosition(), c.a->GetPosition());
    }
}

// A system turned a quarter about z and scaled by 2, with a velocity of (1, 0, 0) in the module's
// space: whatever space the particles live in, the module's velocity reaches the world scaled by
// the system, and turned with it only when the module works in the system's space.
TEST(ParticleModuleSpace, ModuleVelocityReachesTheWorldAlikeInEverySimulationSpace)
{
    struct Case
    {
        bool world, module;
        Vector3f expected;
    };
    // In the third case GetModuleToSimulationMatrix, given scale 2, yields the inverse quarter
    // turn without scaling, as 0.5 times 2 is 1; (1, 0, 0) becomes (0, -1, 0) in simulation space,
    // and toWorld turns and doubles it to (2, 0, 0).
    const Case cases[] = {
        {false, false, Vector3f(0.0f, 2.0f, 0.0f)},
        {true, false, Vector3f(0.0f, 2.0f, 0.0f)},
        {false, true, Vector3f(2.0f, 0.0f, 0.0f)},
        {true, true, Vector3f(2.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " module " << c.module);
        ParticleSystemObject made;
        // As x, y, z, w these are the sine and cosine of 45 degrees, a turn of 90 degrees about z,
        // which takes x to y.
        made.transform.SetLocalRotation(Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f));
        made.transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        ParticleSystem& s = made.system;
        s.GetMainSettings().moveWithTransform = c.world ? kParticleSimulationSpaceWorld : kParticleSimulationSpaceLocal;
        // A start speed of zero and no shape leave the module's 1 along x as the only velocity set
        // up here.
        s.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        s.GetModules().shapeModule.enabled = false;
        VelocityModule& velocity = s.GetModules().velocityModule;
        velocity.enabled = true;
        velocity.x.Reset(kMinMaxCurveConstant, 1.0f);
        velocity.inWorldSpace = c.module;
        s.Play(false);
        // Without a live particle the loop below would check nothing and still pass.
        ASSERT_GT(StepPlaying(s, 10, 0.02f), 0u);
        const ParticleStore& store = s.GetParticles();
        const Matrix4x4f& toWorld = s.GetState().simulationToWorld;
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
        {
            const Vector3f a(store.animatedVelocity[0][i], store.animatedVelocity[1][i], store.animatedVelocity[2][i]);
            // Stored velocities are in simulation space: already world values in a world
            // simulation, otherwise still to be turned and scaled by the system, without
            // translation.
            const Vector3f inWorld = c.world ? a : toWorld.MultiplyVector3(a);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(inWorld[axis], c.expected[axis], 1e-5f) << "particle " << i << " axis " << axis;
        }
    }
}
