// Render jobs on several threads make state objects in one device state at once: each descriptor
// gets one object, the same for every thread, and an object made stays where it is.
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// All threads ask for the same descriptors in a different order, then the addresses they got are
// compared. Equal addresses and exact map sizes together show that a race neither makes a second
// object nor moves one already handed out.
TEST(DeviceStateGLESThreads, ThreadsMakingTheSameDescriptorsShareOneObjectEach)
{
    constexpr int32_t kThreads = 4;
    constexpr int32_t kDescriptors = 64;
    DeviceStateGLES state;
    struct Made
    {
        const DeviceBlendStateGLES* blend[kDescriptors] = {};
        const DeviceDepthStateGLES* depth[kDescriptors] = {};
        const DeviceStencilStateGLES* stencil[kDescriptors] = {};
        const DeviceRasterStateGLES* raster[kDescriptors] = {};
    };
    // Sized before any thread starts, so the elements never move. Each thread writes only made[t],
    // so the results need no lock.
    std::vector<Made> made(kThreads);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
    {
        // The index is captured by value because the loop goes on changing it; the state and
        // results outlive the threads, which are joined below.
        threads.emplace_back(
            [&state, &made, t]
            {
                // Each thread starts at its own descriptor, so the threads meet on every one.
                for (int32_t k = 0; k < kDescriptors; ++k)
                {
                    // Thread 1 starts at 17 and thread 3 at 51, wrapping at 64, so each thread
                    // still visits every descriptor once.
                    const int32_t d = (k + t * 17) % kDescriptors;
                    GfxBlendState blend = GetDefaultBlendDescriptorGLES();
                    // Remainder and quotient together are unique: 25 gives 3 and 2, 63 gives 8 and
                    // 5.
                    blend.targets[0].srcBlend = static_cast<uint8_t>(d % 11);
                    blend.targets[0].dstBlend = static_cast<uint8_t>(d / 11);
                    GfxStencilState stencil = GetDefaultStencilDescriptorGLES();
                    stencil.readMask = static_cast<uint8_t>(d);
                    GfxRasterState raster = GetDefaultRasterDescriptorGLES();
                    raster.depthBias = d;
                    made[t].blend[d] = GetBlendStateGLES(state, blend);
                    // Only nine different depth descriptors come from the 64 requests: 0, 9 and 18
                    // all share one.
                    made[t].depth[d] = GetDepthStateGLES(state, GfxDepthState{1, static_cast<uint8_t>(d % 9)});
                    made[t].stencil[d] = GetStencilStateGLES(state, stencil);
                    made[t].raster[d] = GetRasterStateGLES(state, raster);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t d = 0; d < kDescriptors; ++d)
    {
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(made[0].blend[d], nullptr);
        EXPECT_EQ(made[0].blend[d]->sourceState.targets[0].srcBlend, d % 11) << "descriptor " << d;
        EXPECT_EQ(made[0].stencil[d]->sourceState.readMask, d);
        EXPECT_EQ(made[0].raster[d]->sourceState.depthBias, d);
        EXPECT_EQ(made[0].depth[d]->sourceState.depthFunc, d % 9);
        for (int32_t t = 1; t < kThreads; ++t)
        {
            EXPECT_EQ(made[t].blend[d], made[0].blend[d]) << "thread " << t << ", descriptor " << d;
            EXPECT_EQ(made[t].depth[d], made[0].depth[d]);
            EXPECT_EQ(made[t].stencil[d], made[0].stencil[d]);
            EXPECT_EQ(made[t].raster[d], made[0].raster[d]);
        }
    }
    EXPECT_EQ(state.blendStates.size(), size_t(kDescriptors));
    // Nine, from the remainder by 9, against 64 for the other maps.
    EXPECT_EQ(state.depthStates.size(), size_t(9));
    EXPECT_EQ(state.stencilStates.size(), size_t(kDescriptors));
    EXPECT_EQ(state.rasterStates.size(), size_t(kDescriptors));
}
} // namespace
