#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

namespace
{
using ApplicationBindingsTest = BindingTest;

TEST_F(ApplicationBindingsTest, DefiningTheLogCallbackTwiceRegistersTheForwarderOnce)
{
    auto define = Icall<void(bool)>("VorunEngine.Application::SetLogCallbackDefined(System.Boolean)");
    const uint32_t before = GlobalCallbacks::Get().logMessage.GetCount();
    define(true);
    define(true);
    EXPECT_EQ(GlobalCallbacks::Get().logMessage.GetCount(), before + 1);
    define(false);
    define(false);
    EXPECT_EQ(GlobalCallbacks::Get().logMessage.GetCount(), before);
}

TEST_F(ApplicationBindingsTest, ThePlayerIsPlayingOutsideTheEditorOnItsPlatform)
{
    EXPECT_TRUE(Icall<bool()>("VorunEngine.Application::get_isPlaying()")());
    EXPECT_FALSE(Icall<bool()>("VorunEngine.Application::get_isEditor()")());
    EXPECT_EQ(Icall<int32_t()>("VorunEngine.Application::get_platform()")(), 8);
}
} // namespace
