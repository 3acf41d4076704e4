#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace
{
TEST(InterfaceSlots, OnlyTheSettableSlotsHoldAValue)
{
    EXPECT_EQ(GetOcclusionCullingInterface(), nullptr);
    EXPECT_EQ(GetColliderEventInterface(), nullptr);
    EXPECT_EQ(GetPauseListenerInterface(), nullptr);
    EXPECT_EQ(GetVRDevice(), nullptr);

    int textRendering = 0;
    int canvasManager = 0;
    SetTextRenderingInterface(reinterpret_cast<TextRenderingInterface*>(&textRendering));
    SetCanvasManagerInterface(reinterpret_cast<CanvasManagerInterface*>(&canvasManager));
    EXPECT_EQ(static_cast<void*>(GetTextRenderingInterface()), &textRendering);
    EXPECT_EQ(static_cast<void*>(GetCanvasManagerInterface()), &canvasManager);
    SetTextRenderingInterface(nullptr);
    SetCanvasManagerInterface(nullptr);
    EXPECT_EQ(GetTextRenderingInterface(), nullptr);
}
} // namespace
