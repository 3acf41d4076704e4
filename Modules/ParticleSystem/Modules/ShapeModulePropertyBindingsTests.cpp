/*
 * Checks the shape module's property table from the outside: its names and their order, the value
 * each kind of write leaves in the module, and the value read back afterwards. Most writes run
 * through a table of cases, each against a fresh particle system, so no case sees another's
 * changes. The last test keeps one object across its steps to cover the enable switch, the curve
 * rebuild and indices outside the table.
 */
#include "Modules/ParticleSystem/Modules/ShapeModulePropertyBindings.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleTestSupport.h"
#include "Modules/ParticleSystem/ShapeModule.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// Pins the numbering that the index-based tests below and FieldOf rely on. The trailing list holds
// the indices of the entries flagged true: enabled, alignToDirection, m_UseMeshMaterialIndex and
// m_UseMeshColors.
TEST(ShapeModulePropertyBindings, EntriesInRegistrationOrder)
{
    ShapeModulePropertyBindings table;
    ExpectTableEntries(table,
                       {"ShapeModule.enabled",
                        "ShapeModule.radius.value",
                        "ShapeModule.radius.spread",
                        "ShapeModule.radius.speed.scalar",
                        "ShapeModule.radius.speed.minScalar",
                        "ShapeModule.radiusThickness",
                        "ShapeModule.angle",
                        "ShapeModule.length",
                        "ShapeModule.boxThickness.x",
                        "ShapeModule.boxThickness.y",
                        "ShapeModule.boxThickness.z",
                        "ShapeModule.arc.value",
                        "ShapeModule.arc.spread",
                        "ShapeModule.arc.speed.scalar",
                        "ShapeModule.arc.speed.minScalar",
                        "ShapeModule.m_MeshMaterialIndex",
                        "ShapeModule.m_MeshNormalOffset",
                        "ShapeModule.alignToDirection",
                        "ShapeModule.randomDirectionAmount",
                        "ShapeModule.sphericalDirectionAmount",
                        "ShapeModule.randomPositionAmount",
                        "ShapeModule.m_UseMeshMaterialIndex",
                        "ShapeModule.m_UseMeshColors",
                        "ShapeModule.m_Position.x",
                        "ShapeModule.m_Position.y",
                        "ShapeModule.m_Position.z",
                        "ShapeModule.m_Rotation.x",
                        "ShapeModule.m_Rotation.y",
                        "ShapeModule.m_Rotation.z",
                        "ShapeModule.m_Scale.x",
                        "ShapeModule.m_Scale.y",
                        "ShapeModule.m_Scale.z",
                        "ShapeModule.m_TextureClipThreshold"},
                       {0, 17, 21, 22});
}

// One write to a fresh module; check sees the module afterwards and read is what the index reads
// back.
TEST(ShapeModulePropertyBindings, WritesClampAsTheTransfer)
{
    // A NaN must end up at the lower bound instead of being stored: radius becomes 0.01 and the
    // material index 0.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // check looks at the field itself and read at the float the table returns, so a wrong store
    // and a wrong conversion fail separately.
    struct Case
    {
        const char* name;
        // Sets up state that the write has to change, for cases where the defaults would not show
        // the effect, such as neighbouring vector components that are out of range.
        void (*before)(ShapeModule&);
        int32_t index;
        float value;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        bool (*check)(const ShapeModule&);
        // Can differ from the stored value: the largest int32_t, 2147483647, has no exact float
        // and reads back as 2147483648.
        float read;
    };
    const auto none = [](ShapeModule&) {};
    // Bounds are tried from outside, as with angle 120 giving 90, and fields without a limit on
    // that side must keep the value, as with rotation 720 or random position 9. The vector cases
    // start with bad neighbours: scale (-2, 1, -3) with y written as -1 must become (0, 0, 0). For
    // the material index, 2.9 loses its fraction, -0.5 and -3 both give 0, and 1e20 saturates at
    // the int32_t maximum. The bool cases show that -0.5 counts as true while 0.0005 counts as
    // false, with the flag set to true beforehand so that the change is visible.
    const Case cases[] = {
        {"radius 0", none, 1, 0.0f, [](const ShapeModule& s) { return s.radius.value == 0.01f; }, 0.01f},
        {"radius 5", none, 1, 5.0f, [](const ShapeModule& s) { return s.radius.value == 5.0f; }, 5.0f},
        {"radius NaN", none, 1, kNaN, [](const ShapeModule& s) { return s.radius.value == 0.01f; }, 0.01f},
        {"radius spread 3", none, 2, 3.0f, [](const ShapeModule& s) { return s.radius.spread == 1.0f; }, 1.0f},
        {"thickness -1", none, 5, -1.0f, [](const ShapeModule& s) { return s.radiusThickness == 0.0f; }, 0.0f},
        {"angle 120", none, 6, 120.0f, [](const ShapeModule& s) { return s.angle == 90.0f; }, 90.0f},
        {"length -2", none, 7, -2.0f, [](const ShapeModule& s) { return s.length == 0.0f; }, 0.0f},
        {"box y 2, x and z out", [](ShapeModule& s) { s.boxThickness = Vector3f(-1.0f, 0.5f, 4.0f); }, 9, 2.0f,
         [](const ShapeModule& s) { return s.boxThickness == Vector3f(0.0f, 1.0f, 1.0f); }, 1.0f},
        {"arc 400", none, 11, 400.0f, [](const ShapeModule& s) { return s.arc.value == 360.0f; }, 360.0f},
        {"arc -10", none, 11, -10.0f, [](const ShapeModule& s) { return s.arc.value == 0.0f; }, 0.0f},
        {"arc spread -1", none, 12, -1.0f, [](const ShapeModule& s) { return s.arc.spread == 0.0f; }, 0.0f},
        {"arc speed min", none, 14, -7.0f, [](const ShapeModule& s) { return s.arc.speed.minScalar == -7.0f; }, -7.0f},
        {"material 2.9", none, 15, 2.9f, [](const ShapeModule& s) { return s.m_MeshMaterialIndex == 2; }, 2.0f},
        {"material -0.5", none, 15, -0.5f, [](const ShapeModule& s) { return s.m_MeshMaterialIndex == 0; }, 0.0f},
        {"material -3", none, 15, -3.0f, [](const ShapeModule& s) { return s.m_MeshMaterialIndex == 0; }, 0.0f},
        {"material NaN", none, 15, kNaN, [](const ShapeModule& s) { return s.m_MeshMaterialIndex == 0; }, 0.0f},
        {"material 1e20", none, 15, 1e20f,
         [](const ShapeModule& s) { return s.m_MeshMaterialIndex == std::numeric_limits<int32_t>::max(); },
         2147483648.0f},
        {"normal offset -5", none, 16, -5.0f, [](const ShapeModule& s) { return s.m_MeshNormalOffset == -5.0f; },
         -5.0f},
        {"align -0.5", none, 17, -0.5f, [](const ShapeModule& s) { return s.alignToDirection; }, 1.0f},
        {"random direction 2", none, 18, 2.0f, [](const ShapeModule& s) { return s.randomDirectionAmount == 1.0f; },
         1.0f},
        {"spherical -1", none, 19, -1.0f, [](const ShapeModule& s) { return s.sphericalDirectionAmount == 0.0f; },
         0.0f},
        {"random position 9", none, 20, 9.0f, [](const ShapeModule& s) { return s.randomPositionAmount == 9.0f; },
         9.0f},
        {"mesh colours 0.0005", [](ShapeModule& s) { s.m_UseMeshColors = true; }, 22, 0.0005f,
         [](const ShapeModule& s) { return !s.m_UseMeshColors; }, 0.0f},
        {"position z", none, 25, -30.0f, [](const ShapeModule& s) { return s.m_Position.z == -30.0f; }, -30.0f},
        {"rotation x", none, 26, 720.0f, [](const ShapeModule& s) { return s.m_Rotation.x == 720.0f; }, 720.0f},
        {"scale y -1, x and z negative", [](ShapeModule& s) { s.m_Scale = Vector3f(-2.0f, 1.0f, -3.0f); }, 30, -1.0f,
         [](const ShapeModule& s) { return s.m_Scale == Vector3f(0.0f, 0.0f, 0.0f); }, 0.0f},
        {"scale x 4", none, 29, 4.0f, [](const ShapeModule& s) { return s.m_Scale == Vector3f(4.0f, 1.0f, 1.0f); },
         4.0f},
        {"clip threshold 1.5", none, 32, 1.5f, [](const ShapeModule& s) { return s.m_TextureClipThreshold == 1.0f; },
         1.0f},
    };
    ShapeModulePropertyBindings table;
    for (const Case& c : cases)
    {
        // Built anew for each case, so the components a case does not set still hold their
        // defaults; "scale x 4" depends on that when it expects y and z to be 1.
        ParticleSystemObject object;
        ShapeModule& shape = object.system.GetModules().shapeModule;
        c.before(shape);
        // Goes through the public call with a signed index, not through the private WriteValue, so
        // the base table's handling is covered too.
        table.SetFloatValue(object.system, c.index, c.value);
        EXPECT_TRUE(c.check(shape)) << c.name;
        EXPECT_EQ(table.GetFloatValue(object.system, c.index), c.read) << c.name;
    }
}

// One object is shared by all the steps here, so their order matters: the flag goes off and on
// again, then the curve is written, and the out-of-range calls come last.
TEST(ShapeModulePropertyBindings, SwitchSpeedCurvesAndIndicesPastTheTable)
{
    ParticleSystemObject object;
    ShapeModule& shape = object.system.GetModules().shapeModule;
    ShapeModulePropertyBindings table;
    // A value this close to zero switches the flag off, so the read gives exactly 0 and not the
    // 0.0005 that was written.
    table.SetFloatValue(object.system, 0, 0.0005f);
    EXPECT_FALSE(shape.enabled);
    EXPECT_EQ(table.GetFloatValue(object.system, 0), 0.0f);
    // The sign plays no part: a negative value far enough from zero switches the module on.
    table.SetFloatValue(object.system, 0, -0.5f);
    EXPECT_TRUE(shape.enabled);

    // A speed curve in curve mode takes the new scalar into its fast form.
    shape.radius.speed.Reset(kMinMaxCurveCurve, 1.0f);
    // Index 3 is radius.speed.scalar. The write must both store 3 and rebuild the fast form;
    // checking the scalar alone would miss a stale polynomial.
    table.SetFloatValue(object.system, 3, 3.0f);
    EXPECT_EQ(shape.radius.speed.scalar, 3.0f);
    // ASSERT instead of EXPECT, because the next line reads the polynomial, which is meaningful
    // only for an optimized curve.
    ASSERT_TRUE(shape.radius.speed.IsOptimized());
    // The curve was reset with scalar 1, so a result of 3 at time 1 shows that the new scalar
    // reached the polynomial.
    EXPECT_FLOAT_EQ(shape.radius.speed.GetMaxCurve()->polynomial.Evaluate(1.0f), 3.0f);

    // The clip threshold is the field to watch, since FieldOf's default case would send an
    // unchecked index 33 there.
    const float before = shape.m_TextureClipThreshold;
    // Valid indices end at 32. One past the end and a negative index both read as 0.
    EXPECT_EQ(table.GetFloatValue(object.system, 33), 0.0f);
    EXPECT_EQ(table.GetFloatValue(object.system, -1), 0.0f);
    // 0.75 lies inside the threshold's range of 0 to 1, so clamping would not disguise a write
    // that got through.
    table.SetFloatValue(object.system, 33, 0.75f);
    EXPECT_EQ(shape.m_TextureClipThreshold, before);
}
} // namespace
