/*
 * Exercises the plug-in table the way a plug-in would, against the device of the MetalDevice
 * fixture. The tests cover the lookup by id, the answers before, during and after a render pass,
 * and the texture entries for colour and depth surfaces. Tables are fetched once and reused while
 * the device state changes, which checks that the entries hold no earlier answers.
 */
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"

#include "Runtime/GfxDevice/metal/GfxDeviceMetalTestFixture.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"

#include <gtest/gtest.h>

#include <cstring>

TEST_F(MetalDevice, BothPluginInterfaceIdsGiveTheSameEntries)
{
    RegisterMetalPluginInterfaces();
    const PluginInterfaceRegistry& registry = GetPluginInterfaceRegistry();
    const auto* v1 = static_cast<const MetalPluginInterface*>(
        registry.LookUpInterfaceByHalves(0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull));
    const auto* v2 = static_cast<const MetalPluginInterface*>(
        registry.LookUpInterfaceByHalves(0x29F8F3D03833465Eull, 0x92138551C15D823Dull));
    ASSERT_NE(v1, nullptr);
    ASSERT_NE(v2, nullptr);
    EXPECT_NE(v1, v2);
    // A byte comparison is enough because the table is nothing but function pointers; the size
    // assertion below rules out padding and catches an entry added without updating this test.
    EXPECT_EQ(std::memcmp(v1, v2, sizeof(MetalPluginInterface)), 0);
    static_assert(sizeof(MetalPluginInterface) == 10 * sizeof(void*));
}

TEST_F(MetalDevice, PluginEntriesAnswerTheObjectsInUseNow)
{
    // Taken before Create() on purpose: the same table must answer null now and the device
    // afterwards.
    const MetalPluginInterface& table = GetMetalPluginInterface(1);
    EXPECT_EQ(table.Device(), nullptr);
    Create();
    EXPECT_EQ(table.Device(), device->GetMetalDevice());
    EXPECT_EQ(table.FrameworkBundle(), ShellMetalBundle());
    EXPECT_EQ(table.RenderEncoder(), nullptr);
    EXPECT_EQ(table.RenderPassDescriptor(), nullptr);

    // The clear opens a pass, so the encoder and descriptor entries go from null to live objects.
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(table.CommandBuffer(), device->GetEncoderState().frameCommandBuffer.get());
    ASSERT_EQ(table.RenderEncoder(), Encoder());
    {
        // The descriptor copy is autoreleased, so this pool bounds its life; it must not be used
        // after the block.
        MetalAutoreleasePool pool;
        MTLRenderPassDescriptor* copy = table.RenderPassDescriptor();
        ASSERT_NE(copy, nullptr);
        // The descriptor is a different object, yet its attachment still points to the same
        // texture.
        EXPECT_NE(copy, &Encoder()->PassDescriptor());
        EXPECT_EQ(copy->colorAttachments[0].loadAction, MTLLoadActionClear);
        EXPECT_EQ(copy->colorAttachments[0].texture, Encoder()->PassDescriptor().colorAttachments[0].texture);
    }
    // The null return says nothing about success, so the closed pass is checked separately.
    EXPECT_EQ(table.EndRenderPass(), nullptr);
    EXPECT_FALSE(device->IsPassOpen());
    EXPECT_EQ(table.RenderEncoder(), nullptr);
}

TEST_F(MetalDevice, PluginTexturesOfSurfacesTakeThePendingDrawableFirst)
{
    Create();
    const MetalPluginInterface& table = GetMetalPluginInterface(2);
    // A multisampled back buffer still waiting for the frame's drawable.
    RenderSurfaceBase* color = MakeColorSurface(8, 4);
    VorunDisplaySurfaceMTL& display = DisplayManager::Instance().mainDisplay().surface;
    AsMetal(color)->backBuffer = 1;
    AsMetal(color)->displaySurface = &display;
    // Four samples mean the surface has a resolve texture, and the drawable replaces that one.
    MTLTexture* resolve = table.ResolveTexture(color);
    ASSERT_NE(resolve, nullptr);
    EXPECT_EQ(resolve, display.systemColorTexture.get());
    EXPECT_EQ(AsMetal(color)->displaySurface, nullptr);
    // The display link is already gone, so this call takes no second drawable and still finds the
    // four-sample texture.
    EXPECT_EQ(table.MainTexture(color)->sampleCount(), 4u);
    EXPECT_EQ(table.StencilTexture(color), nullptr);

    RenderSurfaceBase* depth = MakeDepthSurface(8, 1, 2);
    // A depth surface uses its secondary slot for stencil, which must not leak out as a resolve
    // texture.
    EXPECT_EQ(table.ResolveTexture(depth), nullptr);
    EXPECT_EQ(table.MainTexture(depth), AsMetal(depth)->texture);
    EXPECT_EQ(table.StencilTexture(depth), AsMetal(depth)->secondary);
    EXPECT_EQ(table.MainTexture(nullptr), nullptr);
    // No main-thread device: no record.
    EXPECT_EQ(table.SurfaceRecord(RenderSurfaceHandle(color)), nullptr);
    AsMetal(color)->backBuffer = 0;
    Destroy(color);
    Destroy(depth);
}
