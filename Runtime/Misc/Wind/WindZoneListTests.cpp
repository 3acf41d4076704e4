/*
 * Checks the zone list and wind formulas with small boxes and hand-computed forces. Most cases use
 * a fixture with a list of its own, so the process-wide list stays untouched by the zones they
 * add.
 */
#include "Runtime/Misc/Wind/WindZoneList.h"

#include "Runtime/Misc/Wind/WindTestZones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace WindZoneListTests
{

namespace
{
// Sine and cosine of 45 degrees make a turn of 90 degrees, which takes the forward axis +z to +x.
const Quaternionf kQuarterTurnAboutY(0.0f, std::sin(std::numbers::pi_v<float> / 4.0f), 0.0f,
                                     std::cos(std::numbers::pi_v<float> / 4.0f));

class WindZoneListTest : public testing::Test
{
  protected:
    // The body runs after the members are initialised, which is in time: m_Zones has only stored
    // the reference, and the list must be circular before the first Add.
    WindZoneListTest() { m_List.LinkToSelf(); }

    WindZoneListNode m_List;
    // Declared after m_List, so it is destroyed first and can still unlink its nodes from a living
    // head.
    WindTestZones m_Zones{m_List};
};

// A unit box centred at the origin.
const AABB kBox(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
} // namespace

TEST(WindZones, TheProcessListIsEmptySoNoWindBlows)
{
    const WindZoneListNode& zones = GetWindZones();
    EXPECT_EQ(zones.next, &zones);
    EXPECT_EQ(zones.previous, &zones);
    for (int32_t mode : {WindZone::kDirectional, WindZone::kSpherical})
        EXPECT_EQ(ComputeWindForce(zones, kBox, mode), Vector3f::zero) << mode;
}

TEST_F(WindZoneListTest, ASphericalZoneReachesABoxInsideItsRadiusWithFullStrength)
{
    struct Case
    {
        float gap;
        bool reaches;
    };
    // The gaps lie just inside the radius of 10, exactly on it, and on the box face. The limit
    // itself does not reach, because the falloff must be greater than zero.
    for (const Case& c : {Case{9.9f, true}, Case{10.0f, false}, Case{0.0f, true}})
    {
        // c.gap units beyond the box's +x face.
        WindZone& zone =
            m_Zones.Add(WindZone::kSpherical, Vector3f(0.5f + c.gap, 0.0f, 0.0f), Quaternionf::identity, 3.0f, 10.0f);
        WindForce force;
        EXPECT_EQ(ComputeZoneWind(zone, kBox, force), c.reaches) << c.gap;
        if (c.reaches)
        {
            EXPECT_EQ(force.strength, 3.0f) << "not attenuated";
            // Towards the centre raised by a quarter of the box height.
            const Vector3f expected = NormalizeSafe(Vector3f(0.0f, 0.25f, 0.0f) - Vector3f(0.5f + c.gap, 0.0f, 0.0f));
            EXPECT_TRUE(CompareApproximately(force.direction, expected)) << c.gap;
        }
        zone.mode = WindZone::kDirectional;
    }
}

TEST_F(WindZoneListTest, ADirectionalZoneBlowsAlongItsForwardAxisAnywhere)
{
    WindZone& zone = m_Zones.Add(WindZone::kDirectional, Vector3f(100.0f, 0.0f, 0.0f), kQuarterTurnAboutY, 2.0f);
    // Neither the zone's place at x = 100 nor the second box 600 units away changes the result.
    for (const AABB& box : {kBox, AABB(Vector3f(-500.0f, 3.0f, 7.0f), Vector3f(1.0f, 1.0f, 1.0f))})
    {
        WindForce force;
        ASSERT_TRUE(ComputeZoneWind(zone, box, force));
        EXPECT_TRUE(CompareApproximately(force.direction, Vector3f(1.0f, 0.0f, 0.0f)));
        EXPECT_EQ(force.strength, 2.0f);
    }
}

TEST_F(WindZoneListTest, TheForceSumsTheZonesOfOneMode)
{
    m_Zones.Add(WindZone::kDirectional, Vector3f::zero, kQuarterTurnAboutY, 2.0f);
    m_Zones.Add(WindZone::kDirectional, Vector3f::zero, Quaternionf::identity, 1.0f);
    // Contains the box, yet mode 0 ignores it.
    m_Zones.Add(WindZone::kSpherical, Vector3f(0.0f, -5.0f, 0.0f), Quaternionf::identity, 4.0f, 50.0f);
    m_Zones.Add(WindZone::kSpherical, Vector3f(0.0f, -500.0f, 0.0f), Quaternionf::identity, 8.0f, 50.0f);

    // The turned zone gives (1, 0, 0) x 2 and the unturned one (0, 0, 1) x 1, together (2, 0, 1).
    EXPECT_TRUE(
        CompareApproximately(ComputeWindForce(m_List, kBox, WindZone::kDirectional), Vector3f(2.0f, 0.0f, 1.0f)));
    // The first sphere is 4.5 below the box's bottom face, within 50, and blows straight up with
    // 4. The second is 499.5 away.
    EXPECT_TRUE(CompareApproximately(ComputeWindForce(m_List, kBox, WindZone::kSpherical), Vector3f(0.0f, 4.0f, 0.0f)))
        << "only the zone that reaches the box";
}

TEST_F(WindZoneListTest, AZoneWithoutATransformAffectsNothing)
{
    WindZone zone;
    zone.mainStrength = 5.0f;
    WindForce force;
    // The owner is null, so the result is false before the mode is looked at.
    EXPECT_FALSE(ComputeZoneWind(zone, kBox, force));
    WindZone& sphere = m_Zones.Add(WindZone::kSpherical, Vector3f::zero, Quaternionf::identity, 1.0f, 0.0f);
    EXPECT_FALSE(ComputeZoneWind(sphere, kBox, force)) << "a zero radius reaches nothing";
}

} // namespace WindZoneListTests
