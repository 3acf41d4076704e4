/*
 * Takes one GIWorkerProperties object through a series of sends in which each step relies on the
 * state left by the step before, so the order of the table matters. It ends by checking that Reset
 * brings back the starting values.
 */
#include "Runtime/GI/Enlighten/GIWorkerProperties.h"

#include "Runtime/GI/Enlighten/GIDataTestFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace GIDataTesting;

TEST(GIWorkerProperties, SentWhenForcedOrWhenTheSettingsChange)
{
    GIKit kit;
    Enlighten::MultithreadCpuUpdateManager* manager = Enlighten::CreateMultithreadCpuUpdateManager({});
    GIWorkerProperties properties;
    EXPECT_EQ(properties.Get().m_MaxSolvesInFlight, 1);
    EXPECT_EQ(properties.Get().m_Value16, 0.0625f);
    EXPECT_EQ(properties.Get().m_BounceScale, 0.9f);
    EXPECT_EQ(properties.Get().m_Flags, 0x3C);
    struct Step
    {
        const char* name;
        bool forced;
        float bounceScale;
        bool resend;
        bool sent;
    };
    // The first step is sent without force because 1.0 differs from the initial 0.9 and only one
    // solve is in flight.
    for (const Step s :
         {Step{"first frame", false, 1.0f, false, true}, Step{"nothing changed", false, 1.0f, false, false},
          Step{"bounce scale changed", false, 2.0f, false, true}, Step{"unchanged again", false, 2.0f, false, false},
          Step{"a resend asked", false, 2.0f, true, true}, Step{"forced", true, 2.0f, false, true}})
    {
        if (s.resend)
            properties.RequestResend();
        EXPECT_EQ(properties.Send(*manager, s.forced, s.bounceScale, 1.0f, 1.0f), s.sent) << s.name;
        // These checks also hold for steps that send nothing, since such a step repeats the values
        // already stored.
        EXPECT_EQ(properties.Get().m_BounceScale, s.bounceScale) << s.name;
        EXPECT_EQ(properties.Get().m_MaxSolvesInFlight, 2) << s.name;
        EXPECT_EQ(properties.Get().m_Value16, 0.2f) << s.name;
        EXPECT_EQ(properties.Get().m_Flags, 0x3C) << s.name << ": the resend bit is cleared when sent";
    }
    EXPECT_FALSE(manager->IsSaturated()) << "two passes may be in flight now";
    properties.Reset();
    EXPECT_EQ(properties.Get().m_MaxSolvesInFlight, 1);
    EXPECT_EQ(properties.Get().m_BounceScale, 0.9f);
    manager->Release();
}
} // namespace
