/*
 * Runs the LoadImage internal call the way managed code reaches it: looked up by its full
 * signature, given a wrapped Texture2D and a managed byte array. The fixture first makes sure the
 * runtime has classes for the textures, since the wrappers depend on them. The test then loads a
 * real PNG, three junk bytes and a null texture in turn, reusing one texture for the first two.
 */
#include "Modules/ImageConversion/TestFiles/ImageTestFiles.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace
{
using Obj = ScriptingObjectPtr;

class TextureBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The managed texture classes arrive with the script API; until then they are declared here.
        TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
        if (torvic_class_from_name(image, "VorunEngine", "Texture") == nullptr)
            torvic_class_define(image, "VorunEngine", "Texture", GetCoreScriptingClasses()->Object, kTorvicTypePublic);
        // Texture2D names Texture as its parent, so Texture has to be defined before this lookup.
        if (torvic_class_from_name(image, "VorunEngine", "Texture2D") == nullptr)
            torvic_class_define(image, "VorunEngine", "Texture2D",
                                torvic_class_from_name(image, "VorunEngine", "Texture"), kTorvicTypePublic);
        // Rebuilt last, so that the map from native class IDs takes in the classes just defined.
        m_Manager->RebuildClassIDToScriptingClass();
    }

    ScriptingArrayPtr ByteArray(const std::vector<uint8_t>& bytes)
    {
        ScriptingClassPtr byteClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Byte");
        ScriptingArrayPtr array = ScriptingArrayNew(byteClass, 1, bytes.size());
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // 0 bytes.
        if (!bytes.empty())
            std::memcpy(ScriptingArrayElementPtr(array, 0, 1), bytes.data(), bytes.size());
        return array;
    }
};

TEST_F(TextureBindingsTest, LoadImageIsReachedThroughTheRegistry)
{
    using Load = bool(Obj, ScriptingArrayPtr, bool);
    auto* load =
        Icall<Load>("VorunEngine.ImageConversion::LoadImage(VorunEngine.Texture2D,System.Byte[],System.Boolean)");
    ASSERT_NE(load, nullptr);
    Texture2D& texture = Make<Texture2D>();
    // Starts at 2x2 in RGBA32, so the width 5 and ARGB32 checked below can only come from the
    // load.
    ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatRGBA32, 0));
    const std::vector<uint8_t> png = WriteTestPng(5, 3, MakeTestPattern(5, 3, 4), PNG_COLOR_TYPE_RGBA);
    EXPECT_TRUE(load(Wrapper(texture), ByteArray(png), false));
    EXPECT_EQ(texture.GetDataWidth(), 5);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(texture.IsReadable());

    // Garbage still loads (the placeholder), and markNonReadable takes the pixels away.
    EXPECT_TRUE(load(Wrapper(texture), ByteArray({1, 2, 3}), true));
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_FALSE(texture.IsReadable());

    const Obj raised = RaisedBy([&] { load(nullptr, ByteArray(png), false); });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
}
} // namespace
