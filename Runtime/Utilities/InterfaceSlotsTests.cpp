#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace
{
TEST(InterfaceSlots, TheAssetBundleAndRealtimeGISlotsAreNullUntilSetAndAfterClearing)
{
    EXPECT_EQ(GetIAssetBundle(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
    int assetBundle = 0;
    int enlighten = 0;
    SetIAssetBundle(reinterpret_cast<IAssetBundle*>(&assetBundle));
    SetIEnlighten(reinterpret_cast<IEnlighten*>(&enlighten));
    EXPECT_EQ(static_cast<void*>(GetIAssetBundle()), &assetBundle);
    EXPECT_EQ(static_cast<void*>(GetIEnlighten()), &enlighten);
    SetIAssetBundle(nullptr);
    SetIEnlighten(nullptr);
    EXPECT_EQ(GetIAssetBundle(), nullptr);
    EXPECT_EQ(GetIEnlighten(), nullptr);
}

TEST(InterfaceSlots, OnlyTheSettableSlotsHoldAValue)
{
    EXPECT_EQ(GetOcclusionCullingInterface(), nullptr);
    EXPECT_EQ(GetColliderEventInterface(), nullptr);
    EXPECT_EQ(GetPauseListenerInterface(), nullptr);
    EXPECT_EQ(GetVRDevice(), nullptr);

    int textRendering = 0;
    int canvasManager = 0;
    int imgui = 0;
    SetTextRenderingInterface(reinterpret_cast<TextRenderingInterface*>(&textRendering));
    SetCanvasManagerInterface(reinterpret_cast<CanvasManagerInterface*>(&canvasManager));
    SetIIMGUI(reinterpret_cast<IIMGUI*>(&imgui));
    EXPECT_EQ(static_cast<void*>(GetTextRenderingInterface()), &textRendering);
    EXPECT_EQ(static_cast<void*>(GetCanvasManagerInterface()), &canvasManager);
    SetTextRenderingInterface(nullptr);
    EXPECT_EQ(static_cast<void*>(GetIIMGUI()), &imgui);
    SetCanvasManagerInterface(nullptr);
    SetIIMGUI(nullptr);
    EXPECT_EQ(GetTextRenderingInterface(), nullptr);
    EXPECT_EQ(GetIIMGUI(), nullptr);
}
} // namespace
