// The managed style's line height and clip offset reach the native record.
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Modules/IMGUI/Bindings/GUIBindingTestSupport.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

namespace
{
namespace Api = Managed::VorunEngine;

class GUIStyleTextBindingsTest : public GUIBindingTest
{
};

TEST_F(GUIStyleTextBindingsTest, LineHeightAndClipOffsetUseTheRecord)
{
    Api::GUIStyle* style = Api::GUIStyle::New();
    // No font resolves here: the height is 0 rather than a missing method.
    EXPECT_EQ(style->get_lineHeight(), 0.0f);
    style->set_Internal_clipOffset(Api::Vector2{4.0f, -3.0f});
    const ::GUIStyle& native = *static_cast<::GUIStyle*>(style->nativePtr);
    EXPECT_EQ(native.clipOffset.x, 4.0f);
    EXPECT_EQ(native.clipOffset.y, -3.0f);

    style->Finalize();
    EXPECT_EQ(CorlibRaisedClassName([&] { style->get_lineHeight(); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { style->set_Internal_clipOffset(Api::Vector2{}); }), "NullReferenceException");
}
} // namespace
