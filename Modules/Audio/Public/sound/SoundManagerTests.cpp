/*
 * These tests drive the sound layer against the real kit, checking how instances are shared,
 * polled, given channels, disposed and released. Sounds are opened from small banks and WAV data
 * written by the fixture, and a test looks at handles and at the manager's list counts to see
 * where an instance stands. Nothing moves between those lists by waiting alone: a non-blocking
 * load advances, and a disposed sound is released, when the test runs a frame or flushes. The raw
 * instance pointers taken from handles are borrowed, and a handle turns empty as soon as its
 * instance is disposed.
 */
#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODSound.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace
{
using soundtest::kBlocking;
using soundtest::kNonBlocking;
using SoundManagerTest = soundtest::SoundLayerTest;

// The tag is what tells the two record types apart behind the kit's untyped user data pointer. It
// is computed from the exact text, so the lengths 88 and 87 are pinned too: one changed character
// would give another tag.
TEST(SoundUserData, TagsAreTheCRCOfEachTypesText)
{
    const char* instanceText = SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>();
    const char* channelText = SoundUserDataGeneric::GetUserDataString<SoundChannelInstance>();
    EXPECT_EQ(std::strlen(instanceText), 88u);
    EXPECT_EQ(std::strlen(channelText), 87u);
    EXPECT_EQ(SoundUserDataGeneric::GetTag<SoundHandle::Instance>(), CRC32(instanceText, 88));
    EXPECT_NE(SoundUserDataGeneric::GetTag<SoundHandle::Instance>(),
              SoundUserDataGeneric::GetTag<SoundChannelInstance>());

    // The owner is set and not null, so the null result below can only come from the tag mismatch.
    SoundUserDataGeneric record;
    int owner = 0;
    record.tag = SoundUserDataGeneric::GetTag<SoundChannelInstance>();
    record.owner = &owner;
    EXPECT_EQ(record.GetOwner<SoundHandle::Instance>(), nullptr) << "a foreign tag is not trusted";
}

TEST_F(SoundManagerTest, SharesOneInstanceForTheSameDataOnly)
{
    // 4800 frames last 100 ms here, which is the length expected below.
    const StreamedResource bank = WriteBank(2, 4800);
    SoundHandle first = Sounds().GetHandle(bank, 0, kBlocking, 0, nullptr, false);
    ASSERT_NE(first.GetInstance(), nullptr);
    EXPECT_EQ(first->GetLoadState(), SoundHandle::kLoaded);
    EXPECT_NEAR(first->GetLengthMS(), 100.0f, 1.0f);

    struct Case
    {
        const char* what;
        int subSound;
        FMOD_MODE mode;
        uint32_t onePerChannel;
        bool forceNew;
        bool shared;
    };
    // Each row changes one argument of the first request. Sub-sound, mode and the force flag each
    // lead to a separate instance; asking for one per channel does not, because an instance opened
    // without that flag still matches.
    const Case cases[] = {
        {"same data", 0, kBlocking, 0, false, true},
        {"other sub-sound", 1, kBlocking, 0, false, false},
        {"other mode", 0, kBlocking | FMOD_3D, 0, false, false},
        {"asked one per channel", 0, kBlocking, 1, false, true},
        {"forced new", 0, kBlocking, 0, true, false},
    };
    for (const Case& c : cases)
    {
        // The handle dies at the end of each pass while the first one stays alive, so every row is
        // compared with the same live instance.
        SoundHandle other = Sounds().GetHandle(bank, c.subSound, c.mode, c.onePerChannel, nullptr, c.forceNew);
        ASSERT_NE(other.GetInstance(), nullptr) << c.what;
        EXPECT_EQ(other.GetInstance() == first.GetInstance(), c.shared) << c.what;
    }
    // An instance opened one per channel is never found for another user.
    SoundHandle single = Sounds().GetHandle(bank, 1, kBlocking | FMOD_3D, 1, nullptr, false);
    EXPECT_NE(Sounds().GetHandle(bank, 1, kBlocking | FMOD_3D, 0, nullptr, false).GetInstance(), single.GetInstance());

    // The sub-sound is what channels play, the container is kept for its release.
    FMOD::Sound* subSound = nullptr;
    ASSERT_EQ(first.GetInstance()->GetFMODContainer()->getSubSound(0, &subSound), FMOD_OK);
    EXPECT_EQ(first.GetInstance()->GetFMODSound(), subSound);
    // The way back from a kit sound to its instance: the sub-sound's user data points to a tagged
    // record, and the owner is given out only when the tag matches.
    void* userData = nullptr;
    subSound->getUserData(&userData);
    EXPECT_EQ(static_cast<SoundUserDataGeneric*>(userData)->GetOwner<SoundHandle::Instance>(), first.GetInstance());
}

TEST_F(SoundManagerTest, ReleasingTheLastHandleDisposesOnlyFinishedSounds)
{
    const StreamedResource bank = WriteBank(1, 4800);
    SoundHandle loaded = Sounds().GetHandle(bank, 0, kBlocking, 0, nullptr, false);
    SoundHandle copy = loaded;
    loaded.Release();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u) << "a copy still refers to it";
    // This drops the last reference, so the instance moves from the loaded list to the disposed
    // list at once; the kit sound itself goes in the next frame.
    copy.Release();
    EXPECT_EQ(Sounds().GetDisposedCount(), 1u);
    EXPECT_EQ(Sounds().GetLoadedCount(), 0u);
    Frame();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u) << "released by the next update";

    SoundHandle loading = Sounds().GetHandle(bank, 0, kNonBlocking, 0, nullptr, false);
    ASSERT_NE(loading.GetInstance(), nullptr);
    EXPECT_EQ(loading->GetLoadState(), SoundHandle::kLoadingContainer);
    // The length stays 0 until loading is done, so callers must not take it as the real length
    // before then.
    EXPECT_EQ(loading->GetLengthMS(), 0.0f);
    loading.Release();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
    EXPECT_EQ(Sounds().GetLoadingCount(), 1u) << "a loading sound stays to be shared later";
    FinishLoading();
    // The state proves the sharing: a fresh non-blocking open would start at kLoadingContainer,
    // not kLoaded.
    SoundHandle again = Sounds().GetHandle(bank, 0, kNonBlocking, 0, nullptr, false);
    EXPECT_EQ(again->GetLoadState(), SoundHandle::kLoaded) << "the loaded instance is shared";
    EXPECT_EQ(Sounds().GetLoadedCount(), 1u);
}

TEST_F(SoundManagerTest, NonBlockingSoundsMoveThroughTheirStatesAndStartPendingChannels)
{
    const StreamedResource bank = WriteBank(2, 4800);
    SoundHandle handle = Sounds().GetHandle(bank, 1, kNonBlocking, 0, nullptr, false);
    // The sound is still loading, so the channel is valid but has no kit channel behind it; it
    // waits in the instance's pending list.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    EXPECT_EQ(handle.GetInstance()->GetPendingChannelCount(), 1u);
    // With no kit channel yet, the value has to be kept and applied when playback starts. Full
    // left differs from the centred default, so the check at the end can't pass by accident.
    channel->setPan(-1.0f);

    int lastState = handle->GetLoadState();
    std::vector<int> states = {lastState};
    // States are noted only on a change, so a frame that jumped from 1 straight to 3 would give
    // {1, 3} and fail the comparison below.
    while (handle->GetLoadState() != SoundHandle::kLoaded)
    {
        Frame();
        if (handle->GetLoadState() != lastState)
            states.push_back(lastState = handle->GetLoadState());
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3})) << "container, then the sub-sound";
    // Two state changes, 1 to 2 and 2 to 3, need at least two polls.
    EXPECT_GE(handle.GetInstance()->GetUpdateCount(), 2);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    EXPECT_EQ(handle.GetInstance()->GetPendingChannelCount(), 0u);
    float pan = 0;
    channel->GetFMODChannel()->getPan(&pan);
    EXPECT_EQ(pan, -1.0f) << "the buffered pan arrived";
    bool paused = false;
    channel->GetFMODChannel()->getPaused(&paused);
    EXPECT_TRUE(paused);
}

TEST_F(SoundManagerTest, OpenFailuresGiveEmptyHandlesAndFailedSoundsAreDisposed)
{
    // A WAV file is not a sample bank: the suggestion is dropped and the open repeated.
    SoundHandle wav = Sounds().GetHandle(WriteWav(4800), -1, kBlocking, 0, nullptr, false);
    ASSERT_NE(wav.GetInstance(), nullptr);
    EXPECT_EQ(wav->GetLoadState(), SoundHandle::kLoaded);
    EXPECT_NEAR(wav->GetLengthMS(), 100.0f, 1.0f);

    const StreamedResource junk = WriteBytes(std::vector<unsigned char>(64, 0x5A), ".bin");
    {
        LogCapture log;
        SoundHandle bad = Sounds().GetHandle(junk, 0, kBlocking, 0, nullptr, false);
        EXPECT_EQ(bad.GetInstance(), nullptr);
        // The arrow operator works on an empty handle too and shows state 0, so callers may read
        // the state without testing the handle first.
        EXPECT_EQ(bad->GetLoadState(), SoundHandle::kNone);
        // Exactly one entry: a failed open is reported once.
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("Error: Cannot create FMOD::Sound instance for resource "),
                  std::string::npos);
        EXPECT_FALSE(bad.CreateChannel(false));
    }

    SoundHandle failing = Sounds().GetHandle(junk, 0, kNonBlocking, 0, nullptr, false);
    ASSERT_NE(failing.GetInstance(), nullptr) << "a non-blocking open fails later";
    SoundChannel pending = failing.CreateChannel(false);
    // The wait is on the loading list, not on the handle's state, because the handle becomes empty
    // on failure and would never show kLoaded.
    while (Sounds().GetLoadingCount() != 0)
        Frame();
    EXPECT_EQ(failing.GetInstance(), nullptr) << "the failed sound was disposed";
    EXPECT_FALSE(pending) << "its channel went with it";
    EXPECT_FALSE(failing.CreateChannel(false));
    Frame();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
}

TEST_F(SoundManagerTest, OnePerChannelSoundsOpenASiblingForEachFurtherChannel)
{
    // At the rate used here 48000 frames last one second, so the first channel is still playing
    // when it is checked at the end.
    const StreamedResource bank = WriteBank(1, 48000);
    SoundHandle handle = Sounds().GetHandle(bank, 0, kBlocking, 1, nullptr, false);
    // Kept as a raw pointer because the second CreateChannel makes the handle refer to another
    // instance.
    SoundHandle::Instance* first = handle.GetInstance();
    SoundChannel one = handle.CreateChannel(false);
    ASSERT_TRUE(one);
    EXPECT_EQ(handle.GetInstance(), first);
    SoundChannel two = handle.CreateChannel(false);
    ASSERT_TRUE(two);
    SoundHandle::Instance* second = handle.GetInstance();
    EXPECT_NE(second, first) << "the caller's handle now holds the new instance";
    // Siblings form a ring: with two members each is the other's next, and a lone instance is its
    // own next, as checked after the disposal.
    EXPECT_EQ(first->GetNextSibling(), second);
    EXPECT_EQ(second->GetNextSibling(), first);
    EXPECT_NE(one->GetFMODChannel(), two->GetFMODChannel());
    EXPECT_EQ(two->GetSound().GetInstance(), second);

    // Disposing one leaves the ring and stops its channels.
    second->Dispose();
    EXPECT_EQ(first->GetNextSibling(), first);
    EXPECT_EQ(handle.GetInstance(), nullptr);
    // The channel ends through a kit callback, so a frame has to run before its handle is seen
    // empty.
    Frame();
    EXPECT_FALSE(two) << "ended by the kit's end callback";
    EXPECT_TRUE(one);
}

TEST_F(SoundManagerTest, SoundsOpenedElsewhereAndUserSoundsJoinTheLayer)
{
    const StreamedResource wav = WriteWav(4800);
    SoundHandle::Instance* instance = nullptr;
    ASSERT_EQ(CreateSoundInstance(&instance, wav.m_Source.c_str(), kBlocking, nullptr, 0, 0), FMOD_OK);
    SoundHandle handle = Sounds().GetHandleFromFMODSound(instance, 0, nullptr);
    EXPECT_EQ(handle.GetInstance(), instance);
    EXPECT_EQ(handle->GetLoadState(), SoundHandle::kLoaded);
    // A null instance gives an empty handle, while a null output pointer is reported as an invalid
    // parameter.
    EXPECT_EQ(Sounds().GetHandleFromFMODSound(nullptr, 0, nullptr).GetInstance(), nullptr);
    EXPECT_EQ(CreateSoundInstance(nullptr, "x", kBlocking, nullptr, 0, 0), FMOD_ERR_INVALID_PARAM);

    std::vector<float> frames(480, 0.25f);
    FMOD_CREATESOUNDEXINFO ex = {};
    ex.cbsize = sizeof(ex);
    // The length is in bytes, not frames: 480 mono floats of 4 bytes make 1920 bytes, which play
    // for 10 ms.
    ex.length = static_cast<unsigned int>(frames.size() * sizeof(float));
    ex.numchannels = 1;
    ex.defaultfrequency = soundtest::SoundLayerTest::kRate;
    ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    SoundHandle user;
    // FMOD_OPENMEMORY makes the kit read the name argument as a pointer to the data, and
    // FMOD_OPENRAW makes it take the format from the extended info, since raw samples have no
    // header.
    ASSERT_EQ(Sounds().CreateSoundInternal(reinterpret_cast<const char*>(frames.data()),
                                           kBlocking | FMOD_OPENMEMORY | FMOD_OPENRAW, &ex, user, 0, nullptr),
              FMOD_OK);
    EXPECT_EQ(user->GetLoadState(), SoundHandle::kLoaded);
    EXPECT_NEAR(user->GetLengthMS(), 10.0f, 0.5f);
    EXPECT_EQ(user.GetInstance()->GetFMODContainer(), nullptr);
}

TEST_F(SoundManagerTest, FlushingWaitsUntilEveryDisposedSoundIsReleased)
{
    const StreamedResource bank = WriteBank(1, 4800);
    SoundHandle loading = Sounds().GetHandle(bank, 0, kNonBlocking, 0, nullptr, false);
    // Disposal moves the instance out of the loading list although the kit is still busy with it.
    // No frame is run afterwards, so the flush has to do the waiting and the release itself.
    loading.GetInstance()->Dispose();
    EXPECT_EQ(Sounds().GetDisposedCount(), 1u) << "disposed while still loading";
    Sounds().FlushDisposedSounds();
    EXPECT_EQ(Sounds().GetDisposedCount(), 0u);
    EXPECT_EQ(Sounds().GetLoadingCount(), 0u);
}

using SoundManagerDeathTest = soundtest::SoundLayerTest;

TEST_F(SoundManagerDeathTest, CallsOffTheMainThreadStopTheProcess)
{
    // The threadsafe style starts the test again in a new process instead of only forking, which
    // matters when other threads are already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SoundHandle handle = Sounds().GetHandle(WriteBank(1, 4800), 0, kBlocking, 0, nullptr, false);
    ASSERT_NE(handle.GetInstance(), nullptr);
    struct Case
    {
        const char* signature;
        std::function<void()> call;
    };
    // The signatures are matched as regular expressions, hence the escaped parentheses.
    const Case cases[] = {
        {"void SoundManager::Update\\(\\)", [this] { Sounds().Update(); }},
        {"SoundHandle::SoundHandle\\(const SoundHandle &\\)", [&handle] { SoundHandle copy(handle); }},
    };
    // The call runs on a second thread inside the child process, so the log callback set there
    // doesn't touch the parent. If the call returned, the join would finish and the missing death
    // would fail the test.
    for (const Case& c : cases)
        EXPECT_DEATH(
            {
                // Death tests read stderr; the log goes to stdout.
                SetLogCallback([](const char* text, int32_t, const char*, int32_t, int32_t, int32_t, int32_t, void*)
                               { std::fprintf(stderr, "%s\n", text); });
                std::thread other(c.call);
                other.join();
            },
            std::string("Function ") + c.signature + " may only be called from main thread!");
}
} // namespace
