/*
 * Calls LoadImage the way managed code does, through the internal-call registry with a wrapped
 * texture and a managed byte array. The fixture registers the calls once for the suite, then
 * before each test makes sure the scripting runtime exists and maps the native Texture2D type to a
 * managed class, which wrapping a texture needs. The test then loads a valid PNG, garbage, a null
 * array and finally a null texture.
 */
#include "Modules/ImageConversion/ImageTestFiles.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Graphics/TextureTestSupport.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

namespace
{
// The managed Texture2D arrives with the script API; until then it is declared here, in the core
// module, as a plain engine object.
ScriptingClassPtr ManagedTexture2D()
{
    TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
    // An earlier call may have defined the class already; returning it keeps one Texture2D class
    // for wrappers and lookups.
    if (TorvicClass* existing = torvic_class_from_name(image, "VorunEngine", "Texture2D"))
        return existing;
    return torvic_class_define(image, "VorunEngine", "Texture2D", GetCoreScriptingClasses()->Object, kTorvicTypePublic);
}

using LoadImageCall = bool(ScriptingObjectPtr, ScriptingArrayPtr, bool);

class ImageConversionBindingsTest : public TextureTest
{
  protected:
    static void SetUpTestSuite() { RegisterAllInternalCalls(); }
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The lambda captures nothing, so it converts to a plain function pointer; types other
        // than Texture2D get no managed class.
        SetScriptingClassForNativeTypeLookup(
            [](const RuntimeType* type) -> ScriptingClassPtr
            { return type == Texture2D::GetClassType() ? ManagedTexture2D() : nullptr; });
    }
    // Takes the test's lookup out again, so it does not outlast the test.
    void TearDown() override { SetScriptingClassForNativeTypeLookup(nullptr); }

    // Resolved by the full signature, as the managed class resolves it.
    static LoadImageCall* LoadImage()
    {
        // The signature is part of the lookup key, whereas the registration table holds the bare
        // name. The cast must match the native function's parameters, since the compiler cannot
        // check it.
        return reinterpret_cast<LoadImageCall*>(const_cast<void*>(torvic_resolve_icall(
            "VorunEngine.ImageConversion::LoadImage(VorunEngine.Texture2D,System.Byte[],System.Boolean)")));
    }
    static ScriptingArrayPtr ByteArray(const std::vector<uint8_t>& bytes)
    {
        ScriptingClassPtr byteClass = ScriptingClassFromName(ScriptingGetCorlib(), "System", "Byte");
        ScriptingArrayPtr array = ScriptingArrayNew(byteClass, 1, bytes.size());
        // An empty array has no element 0 whose address could be taken.
        if (!bytes.empty())
            std::memcpy(ScriptingArrayElementPtr(array, 0, 1), bytes.data(), bytes.size());
        return array;
    }
};

TEST_F(ImageConversionBindingsTest, LoadImageIsReachedThroughTheRegistry)
{
    LoadImageCall* load = LoadImage();
    ASSERT_NE(load, nullptr);
    Texture2D& texture = Make<Texture2D>();
    // Starts with another size and format than the result, so the checks below show that the load
    // replaced both: 2 x 2 RGBA32 becomes 5 wide and ARGB32, the format used for PNG files.
    ASSERT_TRUE(texture.InitTexture(2, 2, kTexFormatRGBA32, 0));
    const ScriptingObjectPtr wrapper = ScriptingWrapperForObject(&texture);
    const std::vector<uint8_t> png = WriteTestPng(5, 3, MakeTestPattern(5, 3, 4), PNG_COLOR_TYPE_RGBA);
    EXPECT_TRUE(load(wrapper, ByteArray(png), false));
    EXPECT_EQ(texture.GetDataWidth(), 5);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(texture.IsReadable());

    // Garbage still loads (the placeholder), and markNonReadable takes the pixels away; so does a
    // null byte array.
    EXPECT_TRUE(load(wrapper, ByteArray({1, 2, 3}), true));
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_FALSE(texture.IsReadable());
    // The binding turns a null array into size 0, which skips the decoders and gives the
    // placeholder, 8 pixels wide.
    EXPECT_TRUE(load(wrapper, nullptr, false));
    EXPECT_EQ(texture.GetDataWidth(), 8);

    // The bytes are a valid PNG, so the null texture is what raises the exception.
    const ScriptingObjectPtr raised = ExceptionRaisedBy([&] { load(nullptr, ByteArray(png), false); });
    EXPECT_EQ(ManagedExceptionClassName(raised), "System.NullReferenceException");
}
} // namespace
