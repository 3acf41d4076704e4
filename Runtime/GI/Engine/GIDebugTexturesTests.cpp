#include "Runtime/GI/Engine/GIDebugTextures.h"

#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDataTestFiles.h"
#include "Runtime/GI/Enlighten/GIRuntimeTestScene.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using namespace GIDataTesting;

// 100 ms a read: every albedo render overruns its budget.
int64_t RushingClock()
{
    static int64_t now = 0;
    return now += 100;
}

const int32_t kTypes[] = {kGITextureCharting,       kGITextureAlbedo, kGITextureEmissive,      kGITextureIrradiance,
                          kGITextureDirectionality, kGITextureBaked,  kGITextureInputWorkspace};

std::map<int32_t, Hash128> KeysOf(const EnlightenRuntimeManager& manager, const Hash128& input)
{
    std::map<int32_t, Hash128> keys;
    for (int32_t type : kTypes)
        keys[type] = DebugTextureKey(manager, input, type);
    return keys;
}

// A cached debug view is made again when what it shows may have changed: the albedo and emission
// views with the albedo overruns, the solved views with the albedo queue; the key tells the
// input systems and the types apart.
TEST(GIDebugTextures, TheKeyFollowsTheCounterEachViewDependsOn)
{
    std::vector<std::pair<Hash128, uint64_t>> written;
    std::vector<Hash128> hashes;
    for (uint8_t i = 1; i <= 4; ++i)
    {
        written.push_back({MakeHash(i), i});
        hashes.push_back(MakeHash(i));
    }
    Runtime runtime(written);
    EnlightenRuntimeManager& manager = runtime.manager;
    manager.SyncSystems(hashes, true);
    manager.SetClock(&RushingClock);
    runtime.scene.environmentHash = MakeHash(9);

    const Hash128 input = MakeHash(7);
    std::map<int32_t, Hash128> keys = KeysOf(manager, input);
    for (int32_t a : kTypes)
        for (int32_t b : kTypes)
            EXPECT_EQ(a == b, keys[a] == keys[b]) << "types " << a << " and " << b;
    EXPECT_NE(DebugTextureKey(manager, MakeHash(8), kGITextureAlbedo), keys[kGITextureAlbedo]);
    EXPECT_EQ(DebugTextureKey(manager, input, kGITextureAlbedo), keys[kGITextureAlbedo]);

    // Frames whose renders overrun: the queue shrinks, is refilled, then drains.
    const bool refills[] = {false, false, true, true, true, false, false, false};
    for (size_t frame = 0; frame < std::size(refills); ++frame)
    {
        if (refills[frame])
            manager.QueueAllAlbedoUpdates();
        const int32_t overruns = manager.GetAlbedoOverrunCount();
        const int32_t queueLength = manager.GetPreviousAlbedoRenderQueueLength();
        manager.Update();
        manager.GetUpdateManager()->Flush();
        const bool overrunsChanged = manager.GetAlbedoOverrunCount() != overruns;
        const bool queueChanged = manager.GetPreviousAlbedoRenderQueueLength() != queueLength;
        const std::map<int32_t, Hash128> next = KeysOf(manager, input);
        for (int32_t type : kTypes)
        {
            const bool albedoView = type == kGITextureAlbedo || type == kGITextureEmissive;
            const bool solvedView =
                type == kGITextureIrradiance || type == kGITextureDirectionality || type == kGITextureInputWorkspace;
            const bool expectChange = (albedoView && overrunsChanged) || (solvedView && queueChanged);
            EXPECT_EQ(next.at(type) != keys[type], expectChange) << "frame " << frame << " type " << type;
        }
        keys = next;
    }
}
} // namespace
