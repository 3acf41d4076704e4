/*
 * Drives the Texture2D calls by their managed signatures, from creating a texture through a
 * managed wrapper to writing and reading its pixels. The pixel fixture provides a recording
 * graphics device and helpers that create a 4 x 4 texture and fill managed colour arrays. Its
 * tests cover the state after creation and the order of refusals: bad mips and areas are logged,
 * while unreadable textures raise. The white texture test uses the plain fixture instead, since it
 * begins without a device or built-in textures.
 */
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace Texture2DBindingsTests
{

namespace
{
using Texture2DBindingsTest = BindingTest;
using Obj = ScriptingObjectPtr;
using CreateFunction = bool(Obj, int32_t, int32_t, int32_t, bool, bool, void*);
using AllPixelsFunction = void(Obj, ScriptingArrayPtr, int32_t);
using BlockFunction = void(Obj, int32_t, int32_t, int32_t, int32_t, ScriptingArrayPtr, int32_t);
using ReadPixelsFunction = void(Obj, const Rectf*, int32_t, int32_t, bool);

// This call lists Texture2D as a parameter, while instance calls such as kAllPixels leave it out.
// The native function takes the wrapper first either way.
constexpr const char* kCreate = "VorunEngine.Texture2D::Internal_CreateImpl(VorunEngine.Texture2D,System.Int32,System."
                                "Int32,VorunEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)";
constexpr const char* kAllPixels = "VorunEngine.Texture2D::SetAllPixels32(VorunEngine.Color32[],System.Int32)";
constexpr const char* kBlock = "VorunEngine.Texture2D::SetBlockOfPixels32(System.Int32,System.Int32,System.Int32,"
                               "System.Int32,VorunEngine.Color32[],System.Int32)";
constexpr const char* kReadPixels = "VorunEngine.Texture2D::INTERNAL_CALL_ReadPixels(VorunEngine.Texture2D,VorunEngine."
                                    "Rect&,System.Int32,System.Int32,System.Boolean)";

class Texture2DPixelBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Create looks this class up by name, so it has to be declared before a test body runs.
        DeclareCoreModuleClasses({"Texture2D"});
    }
    // A 4 x 4 RGBA32 texture with its mips, made as a script's constructor makes it.
    Texture2D& Create(Obj& wrapper)
    {
        // Only the managed half exists at this point; InternalCreate makes the native texture and
        // ties the two together.
        wrapper = ScriptingObjectNew(
            torvic_class_from_name(torvic_image_create("VorunEngine.CoreModule.dll"), "VorunEngine", "Texture2D"));
        EXPECT_TRUE(Icall<CreateFunction>(kCreate)(wrapper, 4, 4, 4, true, false, nullptr));
        // Read after the creation call, which is what sets the wrapper's native pointer.
        auto* texture = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(wrapper));
        EXPECT_NE(texture, nullptr);
        Adopt(*texture);
        return *texture;
    }
    static ScriptingArrayPtr Colors32(size_t count, ColorRGBA32 color)
    {
        ScriptingArrayPtr array = ScriptingArrayNew(GetCoreScriptingClasses()->Color32, sizeof(ColorRGBA32), count);
        for (size_t index = 0; index < count; ++index)
            *static_cast<ColorRGBA32*>(ScriptingArrayElementPtr(array, index, sizeof(ColorRGBA32))) = color;
        return array;
    }
    // A member rather than a local in SetUp: GoogleTest constructs the fixture before SetUp and
    // destroys it after TearDown, so the device is there throughout both.
    ScopedMainRecordingDevice m_Device;
};

TEST_F(Texture2DPixelBindingsTest, CreationBindsTheWrapperToAReadableTextureWithMips)
{
    Obj wrapper = nullptr;
    Texture2D& texture = Create(wrapper);
    EXPECT_EQ(texture.GetDataWidth(), 4);
    EXPECT_EQ(texture.GetTextureFormat(), TextureFormat(4));
    // 4 x 4, 2 x 2 and 1 x 1 make three levels.
    EXPECT_EQ(texture.GetMipCount(), 3);
    EXPECT_EQ(texture.GetStoredColorSpace(), 1) << "sRGB unless linear";
    EXPECT_TRUE(Icall<bool(Obj)>("VorunEngine.Texture2D::IsReadable()")(wrapper));
    // A call of the base Texture class works on the same wrapper.
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Texture::GetDataHeight()")(wrapper), 4);

    // Each channel is 0 or 1, which 8 bits store exactly as 0 or 255, so the read-back can be
    // compared for equality.
    const ColorRGBAf color(0.0f, 1.0f, 0.0f, 1.0f);
    Icall<void(Obj, int32_t, int32_t, int32_t, const ColorRGBAf*)>(
        "VorunEngine.Texture2D::SetPixelImpl_Injected(System.Int32,System.Int32,System.Int32,VorunEngine.Color&)")(
        wrapper, 0, 1, 2, &color);
    ColorRGBAf read;
    Icall<void(Obj, int32_t, int32_t, int32_t, ColorRGBAf*)>(
        "VorunEngine.Texture2D::GetPixelImpl_Injected(System.Int32,System.Int32,System.Int32,VorunEngine.Color&)")(
        wrapper, 0, 1, 2, &read);
    EXPECT_EQ(read, color);
}

TEST_F(Texture2DPixelBindingsTest, ThePackedWritersCheckReadabilityMipAndArea)
{
    Obj wrapper = nullptr;
    Texture2D& texture = Create(wrapper);
    // The name turns up in the exception text checked at the end.
    texture.SetName("Paint");
    const ColorRGBA32 red(255, 0, 0, 255);
    LogCapture log;
    // Every case leaves texel (0, 0) as it was.
    const struct
    {
        const char* name;
        // The call is held back in a function, so that the loop can clear the log and record the
        // texel before it runs.
        std::function<void()> call;
        const char* logged;
    } cases[] = {
        {"mip equal to the count", [&] { Icall<AllPixelsFunction>(kAllPixels)(wrapper, Colors32(16, red), 3); },
         "SetPixels32 failed: invalid miplevel, must be between 0 and 3"},
        {"negative mip", [&] { Icall<BlockFunction>(kBlock)(wrapper, 0, 0, 1, 1, Colors32(1, red), -1); },
         "SetPixels32 failed: invalid miplevel, must be between 0 and 3"},
        {"2 x 3 from 5", [&] { Icall<BlockFunction>(kBlock)(wrapper, 0, 0, 2, 3, Colors32(5, red), 0); },
         "SetPixels32 failed: array of size 5 cannot contain 2x3 area"},
        {"negative area", [&] { Icall<BlockFunction>(kBlock)(wrapper, 0, 0, -2, 3, Colors32(5, red), 0); },
         "SetPixels32 failed: array of size 5 cannot contain -2x3 area"},
    };
    // Taken once before the loop; since no case may change the texel, it serves all of them.
    const ColorRGBAf before = texture.GetPixel(0, 0, 0);
    for (const auto& test : cases)
    {
        // The first two cases expect the same message, so an old entry left in the log could make
        // the second pass wrongly.
        log.Clear();
        // These refusals are only logged; script sees no exception.
        EXPECT_EQ(RaisedBy(test.call), nullptr) << test.name;
        EXPECT_TRUE(log.Contains(test.logged)) << test.name;
        EXPECT_EQ(texture.GetPixel(0, 0, 0), before) << test.name;
    }
    // The counterpart to the refused 2 x 3 block: six colours are exactly enough. The colour is
    // read back without Apply, so the write is visible in the texture's own pixel data at once.
    Icall<BlockFunction>(kBlock)(wrapper, 0, 0, 2, 3, Colors32(6, red), 0);
    EXPECT_EQ(texture.GetPixel(0, 0, 0), ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));

    // Done last, because the writers above need a readable texture.
    texture.SetIsReadable(false);
    const Rectf area(0.0f, 0.0f, 4.0f, 4.0f);
    // Mip, area and array size are all valid here, which leaves readability as the only ground for
    // refusal.
    const std::function<void()> refused[] = {
        [&] { Icall<AllPixelsFunction>(kAllPixels)(wrapper, Colors32(16, red), 0); },
        [&] { Icall<BlockFunction>(kBlock)(wrapper, 0, 0, 1, 1, Colors32(1, red), 0); },
        [&] { Icall<ReadPixelsFunction>(kReadPixels)(wrapper, &area, 0, 0, false); },
    };
    for (const std::function<void()>& call : refused)
    {
        const Obj raised = RaisedBy(call);
        EXPECT_EQ(ClassNameOf(raised), "VorunEngine.VorunException");
        EXPECT_EQ(MessageOf(raised), "Texture 'Paint' is not readable, the texture memory can not be accessed from "
                                     "scripts. You can make the texture readable in the Texture Import Settings.");
    }
}

TEST_F(Texture2DBindingsTest, WhiteTextureIsTheBuiltInOneByName)
{
    TorvicImage* image = torvic_image_create("VorunEngine.CoreModule.dll");
    // The class may already be defined in this image, so it is added only when the lookup finds
    // nothing.
    if (torvic_class_from_name(image, "VorunEngine", "Texture2D") == nullptr)
        torvic_class_define(image, "VorunEngine", "Texture2D", GetCoreScriptingClasses()->Object, kTorvicTypePublic);
    // Runs after the class is defined, so that the rebuilt mapping can include it.
    m_Manager->RebuildClassIDToScriptingClass();
    auto* white = Icall<ScriptingObjectPtr()>("VorunEngine.Texture2D::get_whiteTexture()");
    // An assertion that ends the test, since the pointer is called on the next line.
    ASSERT_NE(white, nullptr);
    // Before the built-in textures exist, the binding answers null and raises nothing.
    EXPECT_EQ(white(), nullptr);

    // Declared before the textures are initialised, and as a local it outlives their clean-up
    // below.
    ScopedMainRecordingDevice device;
    InitializeBuiltinTextures();
    // The same function pointer now gives a wrapper, so the binding looks the texture up on each
    // call.
    const ScriptingObjectPtr wrapper = white();
    ASSERT_NE(wrapper, nullptr);
    // Compares native pointers, which shows that the wrapper stands for the built-in texture
    // itself and not for a copy.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), GetBuiltinWhiteTexture());
    EXPECT_STREQ(GetBuiltinWhiteTexture()->GetName(), "VorunWhite");
    CleanupBuiltinTextures();
    dynamic_array<Object*> textures(kMemTempAlloc);
    // Searches by the base class Texture, so the textures found need not be Texture2D objects.
    Object::FindObjectsOfType(Texture::GetClassType(), textures, true);
    for (Object* texture : textures)
        Adopt(*texture);
}
} // namespace

} // namespace Texture2DBindingsTests
