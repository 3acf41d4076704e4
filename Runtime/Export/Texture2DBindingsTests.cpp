#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

namespace
{
using Texture2DBindingsTest = BindingTest;

TEST_F(Texture2DBindingsTest, WhiteTextureIsTheBuiltInOneByName)
{
    TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
    if (torvic_class_from_name(image, "VorunEngine", "Texture2D") == nullptr)
        torvic_class_define(image, "VorunEngine", "Texture2D", GetCoreScriptingClasses()->Object, kTorvicTypePublic);
    m_Manager->RebuildClassIDToScriptingClass();
    auto* white = Icall<ScriptingObjectPtr()>("VorunEngine.Texture2D::get_whiteTexture()");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white(), nullptr);

    ScopedMainRecordingDevice device;
    InitializeBuiltinTextures();
    const ScriptingObjectPtr wrapper = white();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), GetBuiltinWhiteTexture());
    EXPECT_STREQ(GetBuiltinWhiteTexture()->GetName(), "VorunWhite");
    CleanupBuiltinTextures();
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(Texture::GetClassType(), textures, true);
    for (Object* texture : textures)
        Adopt(*texture);
}
} // namespace
