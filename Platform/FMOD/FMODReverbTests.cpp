#include "Platform/FMOD/FMODReverb.h"

#include "Platform/FMOD/TestSupport/FMODTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace FMOD::test
{
namespace
{
class FMODReverbTests : public KitFixture
{
  protected:
    // An impulse played hard left with a 3D reverb (min 1, max 11) at the origin and the
    // listener at a distance; answers the left channel of the blocks mixed.
    std::vector<float> ImpulseResponse(float listenerDistance, int room, unsigned int blocks,
                                       const FMOD_REVERB_PROPERTIES& properties)
    {
        Start();
        Reverb* reverb = nullptr;
        EXPECT_EQ(m_System->createReverb(&reverb), FMOD_OK);
        const FMOD_VECTOR origin = {0, 0, 0};
        EXPECT_EQ(reverb->set3DAttributes(&origin, 1.0f, 11.0f), FMOD_OK);
        EXPECT_EQ(reverb->setProperties(&properties), FMOD_OK);
        EXPECT_EQ(reverb->setActive(true), FMOD_OK);
        const FMOD_VECTOR listener = {listenerDistance, 0, 0};
        EXPECT_EQ(m_System->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr), FMOD_OK);
        std::vector<float> impulse(kBlock, 0.0f);
        impulse[0] = 1.0f;
        Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, MakePcmSound(impulse, 1), false, &channel), FMOD_OK);
        EXPECT_EQ(channel->setPan(-1.0f), FMOD_OK);
        FMOD_REVERB_CHANNELPROPERTIES send = {};
        send.room = room;
        EXPECT_EQ(channel->setReverbProperties(&send), FMOD_OK);
        Advance(blocks);
        const std::vector<float>& mixed = Mixed();
        std::vector<float> left;
        for (size_t i = 0; i < mixed.size(); i += 2)
            left.push_back(mixed[i]);
        m_System->release();
        m_System = nullptr;
        m_Recorded.clear();
        return left;
    }

    static double Energy(const std::vector<float>& samples, size_t from, size_t to)
    {
        double sum = 0;
        for (size_t i = from; i < to && i < samples.size(); ++i)
            sum += double(samples[i]) * samples[i];
        return sum;
    }
};
} // namespace

// The 3D reverb weighs its tail by the listener's distance: all of it within the minimum
// distance, none past the maximum, linearly between; a channel sending at -10000 mB adds none.
TEST_F(FMODReverbTests, WeighsTheTailByTheListenersDistance)
{
    const FMOD_REVERB_PROPERTIES hall = kFMODReverbPresets[8];
    const std::vector<float> full = ImpulseResponse(0.0f, 0, 40, hall);
    ASSERT_GT(Energy(full, kBlock, full.size()), 1e-4);
    struct Case
    {
        float distance;
        int room;
        float weight;
    };
    for (const Case& c : {Case{0.5f, 0, 1.0f}, Case{6.0f, 0, 0.5f}, Case{11.0f, 0, 0.0f}, Case{30.0f, 0, 0.0f},
                          Case{0.0f, -10000, 0.0f}, Case{0.0f, -2000, 0.1f}})
    {
        const std::vector<float> heard = ImpulseResponse(c.distance, c.room, 40, hall);
        ASSERT_EQ(heard.size(), full.size());
        // The impulse itself is the first frame; everything after it is the tail.
        EXPECT_EQ(heard[0], 1.0f);
        for (size_t i = 1; i < heard.size(); ++i)
            ASSERT_NEAR(heard[i], full[i] * c.weight, 1e-6f)
                << "distance " << c.distance << " room " << c.room << " frame " << i;
    }
}

// The tail falls by about 60 dB over the decay time, and the "off" preset adds nothing.
TEST_F(FMODReverbTests, TheTailFallsSixtyDecibelsOverTheDecayTime)
{
    FMOD_REVERB_PROPERTIES room = kFMODReverbPresets[1];
    room.decayTime = 0.5f;
    room.hfDecayRatio = 2.0f;
    const size_t window = kRate / 20;
    const std::vector<float> response = ImpulseResponse(0.0f, 0, 200, room);
    // Past the first reflections and the diffusion's build-up.
    const size_t start = size_t(0.3f * kRate);
    const double early = Energy(response, start, start + window);
    const double late = Energy(response, start + kRate / 2, start + kRate / 2 + window);
    ASSERT_GT(early, 0.0);
    const double fall = 10.0 * std::log10(late / early);
    EXPECT_LT(fall, -50.0);
    EXPECT_GT(fall, -75.0);

    const std::vector<float> off = ImpulseResponse(0.0f, 0, 20, kFMODReverbPresets[0]);
    EXPECT_EQ(Energy(off, 1, off.size()), 0.0);
}

// As a DSP type "SFX Reverb" passes its input at the dry level and adds its tail at the wet
// level; its thirteen parameters are the record's settings.
TEST_F(FMODReverbTests, TheDSPTypeMixesDryAndWet)
{
    Start();
    DSP* dsp = nullptr;
    ASSERT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_SFXREVERB, &dsp), FMOD_OK);
    char name[32] = {};
    dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "SFX Reverb");
    int parameters = 0;
    dsp->getNumParameters(&parameters);
    EXPECT_EQ(parameters, 13);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("fx", &group), FMOD_OK);
    ASSERT_EQ(group->addDSP(dsp, nullptr), FMOD_OK);
    Channel* channel = nullptr;
    ASSERT_EQ(
        m_System->playSound(FMOD_CHANNEL_FREE, MakePcmSound(std::vector<float>(kBlock * 40, 0.5f), 2), false, &channel),
        FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(group), FMOD_OK);
    ASSERT_EQ(dsp->setParameter(11, -80.0f), FMOD_OK);
    ASSERT_EQ(dsp->setParameter(12, -6.0206f), FMOD_OK);
    Advance(2);
    for (size_t i = 0; i < Mixed().size(); ++i)
        ASSERT_NEAR(Mixed()[i], 0.25f, 1e-6f) << i;
    ASSERT_EQ(dsp->setParameter(11, 0.0f), FMOD_OK);
    const size_t from = Mixed().size();
    Advance(4);
    double tail = 0;
    for (size_t i = from; i < Mixed().size(); ++i)
        tail += std::fabs(Mixed()[i] - 0.25f);
    EXPECT_GT(tail, 1.0);
    EXPECT_EQ(dsp->setParameter(11, 30.0f), FMOD_ERR_INVALID_PARAM);
}
} // namespace FMOD::test
