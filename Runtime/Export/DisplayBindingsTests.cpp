/*
 * Checks that the display bindings write extents for the main screen and leave the outputs alone
 * for a screen that is not known. The sizes are set on the shared DisplayManager instance first;
 * the unknown screens must be tried before the real one, while both outputs still hold -1.
 */
#include "Classes/Services/DisplayManager.h"
#include "Runtime/Export/BindingTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using DisplayBindingsTest = BindingTest;
using ExtentsFunction = void(void*, int32_t*, int32_t*);

TEST_F(DisplayBindingsTest, TheMainScreenGivesItsExtentsAndOtherScreensNone)
{
    DisplayConnection& main = DisplayManager::Instance().mainDisplay();
    main.systemWidth = 1170;
    main.systemHeight = 2532;
    // The rendering size is half the system size (1170 / 2 = 585, 2532 / 2 = 1266), so a call that
    // reads the wrong pair fails.
    main.renderingWidth = 585;
    main.renderingHeight = 1266;
    auto system =
        Icall<ExtentsFunction>("VorunEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    auto rendering =
        Icall<ExtentsFunction>("VorunEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    void* screen = const_cast<void*>(main.screen);

    int32_t width = -1;
    int32_t height = -1;
    for (void* unknown : {static_cast<void*>(nullptr), static_cast<void*>(&width)})
    {
        system(unknown, &width, &height);
        rendering(unknown, &width, &height);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
    system(screen, &width, &height);
    EXPECT_EQ(width, 1170);
    EXPECT_EQ(height, 2532);
    rendering(screen, &width, &height);
    EXPECT_EQ(width, 585);
    EXPECT_EQ(height, 1266);
    // Asking for the rendering extents goes through ActivateDisplay, so the display's rendering
    // must be initialised by now.
    EXPECT_TRUE(main.renderingInitialised);

    // Starting from 9 shows that the call writes both zeros.
    int32_t x = 9;
    int32_t y = 9;
    EXPECT_EQ(Icall<int32_t(int32_t, int32_t, int32_t*, int32_t*)>(
                  "VorunEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)")(
                  10, 20, &x, &y),
              0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}
} // namespace
