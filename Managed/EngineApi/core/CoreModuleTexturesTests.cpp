/*
 * Tests the managed texture classes against a fake engine, with no real graphics behind it. SetUp
 * registers plain functions under the engine's internal call names, and these record what they
 * receive in one shared record. The tests then compare that record, and the class of any exception
 * raised, with what the managed layer should pass on or refuse. The record is reset before each
 * test, so no test depends on the order of the others.
 */
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CoreModuleTexturesTests
{
using namespace Managed::VorunEngine;
using CoreModuleValueTests::ThrownClass;

// The engine's side: a 4 x 2 texture whose readability the test sets; every pixel call is
// recorded by name.
struct EngineTexture
{
    bool readable = true;
    // The answer that Create gives. False plays an engine that refuses the parameters.
    bool creates = true;
    std::vector<std::string> calls;
    std::vector<int32_t> createArguments;
    // The last SetPixels block as x, y, width, height, mip level and frame.
    std::vector<int32_t> block;
};
// The fakes are plain functions without a context argument, so they and the tests reach the record
// through this one static object.
EngineTexture& Engine()
{
    static EngineTexture engine;
    return engine;
}

bool Create(Texture2D*, int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear, void* native)
{
    // Flags are stored as 0 or 1 and the native pointer only as null or not, so a single integer
    // vector can be compared in one step.
    Engine().createArguments = {width, height, int32_t(format), mipmap, linear, native != nullptr};
    return Engine().creates;
}
bool Readable(Texture2D*) { return Engine().readable; }
int32_t Width(Texture*) { return 4; }
int32_t Height(Texture*) { return 2; }
void SetPixel(Texture2D*, int32_t, int32_t, int32_t, Color*) { Engine().calls.push_back("SetPixel"); }
void GetPixel(Texture2D*, int32_t, int32_t, int32_t, Color* color)
{
    Engine().calls.push_back("GetPixel");
    // Writes a value the test can recognise, to show that the engine's result comes back through
    // the reference to GetPixel's caller.
    color->a = 1.0f;
}
void GetPixelBilinear(Texture2D*, int32_t, float, float, Color*) { Engine().calls.push_back("GetPixelBilinear"); }
void SetPixels(Texture2D*, int32_t x, int32_t y, int32_t w, int32_t h, TorvicArrayOf<Color>*, int32_t mip,
               int32_t frame)
{
    Engine().calls.push_back("SetPixels");
    Engine().block = {x, y, w, h, mip, frame};
}
void SetAll32(Texture2D*, TorvicArrayOf<Color32>*, int32_t) { Engine().calls.push_back("SetAllPixels32"); }
void ReadPixels(Texture2D*, Rect*, int32_t, int32_t, bool rebuild)
{
    // The flag becomes part of the recorded name, so the name comparison also checks that mipmaps
    // are asked for.
    Engine().calls.push_back(rebuild ? "ReadPixels+mips" : "ReadPixels");
}
void ApplyImpl(Texture2D*, bool, bool) { Engine().calls.push_back("Apply"); }

class ManagedTextureTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The runtime has to exist before internal calls can be added to it.
        EnsureTestScriptingRuntime();
        Engine() = EngineTexture{};
        const struct
        {
            const char* name;
            const void* function;
        } natives[] = {
            {"VorunEngine.Texture2D::Internal_CreateImpl", reinterpret_cast<const void*>(&Create)},
            {"VorunEngine.Texture2D::IsReadable", reinterpret_cast<const void*>(&Readable)},
            {"VorunEngine.Texture::GetDataWidth", reinterpret_cast<const void*>(&Width)},
            {"VorunEngine.Texture::GetDataHeight", reinterpret_cast<const void*>(&Height)},
            {"VorunEngine.Texture2D::SetPixelImpl_Injected", reinterpret_cast<const void*>(&SetPixel)},
            {"VorunEngine.Texture2D::GetPixelImpl_Injected", reinterpret_cast<const void*>(&GetPixel)},
            {"VorunEngine.Texture2D::GetPixelBilinearImpl_Injected", reinterpret_cast<const void*>(&GetPixelBilinear)},
            {"VorunEngine.Texture2D::SetPixelsImpl", reinterpret_cast<const void*>(&SetPixels)},
            {"VorunEngine.Texture2D::SetAllPixels32", reinterpret_cast<const void*>(&SetAll32)},
            {"VorunEngine.Texture2D::INTERNAL_CALL_ReadPixels", reinterpret_cast<const void*>(&ReadPixels)},
            {"VorunEngine.Texture2D::ApplyImpl", reinterpret_cast<const void*>(&ApplyImpl)},
        };
        // The names carry no parameter list, though the texture code asks with one. Every test
        // registers the same functions, so a slot filled during an earlier test still points to
        // the right one.
        for (const auto& native : natives)
            torvic_add_internal_call(native.name, native.function);
    }
    // Allocates and then constructs, as two steps. With creates set to false, Construct raises and
    // no texture is returned.
    static Texture2D* NewTexture()
    {
        auto* texture = reinterpret_cast<Texture2D*>(torvic_object_new(TorvicClassOf<Texture2D>()));
        texture->Construct(4, 2);
        return texture;
    }
};

TEST_F(ManagedTextureTest, TheShortConstructorAsksForFormatFourWithMipmaps)
{
    NewTexture();
    // Width 4, height 2, format 4, mipmaps on, not linear, no native texture.
    EXPECT_EQ(Engine().createArguments, (std::vector<int32_t>{4, 2, 4, true, false, false}));
    Engine().creates = false;
    EXPECT_EQ(ThrownClass([] { NewTexture(); }), "VorunException");
    // Raised through the runtime, so the exception keeps where it was thrown.
    try
    {
        NewTexture();
        ADD_FAILURE() << "no exception";
    }
    catch (const TorvicManagedException& raised)
    {
        auto* exception = reinterpret_cast<Managed::System::Exception*>(raised.GetObject());
        const TorvicString* trace = exception->get_StackTrace();
        EXPECT_TRUE(trace != nullptr && trace->length > 0);
    }
    // Creation is still set to fail here, yet ArgumentException is expected and not
    // VorunException, which shows that the null check runs before the engine is asked.
    EXPECT_EQ(ThrownClass([] { Texture2D::WrapNativeTexture(4, 2, TextureFormat(4), false, false, nullptr); }),
              "ArgumentException");
}

TEST_F(ManagedTextureTest, PixelMembersCheckReadabilityBeforeTheEngineAndThePackedOnesLeaveItToTheEngine)
{
    Texture2D* texture = NewTexture();
    using Managed::System::Collections::Generic::TorvicNewArrayOf;
    // Eight entries cover the fake texture of 4 by 2 pixels.
    TorvicArrayOf<Color>* colors = TorvicNewArrayOf<Color>(8);
    TorvicArrayOf<Color32>* colors32 = TorvicNewArrayOf<Color32>(8);
    const struct
    {
        const char* call;
        std::function<void()> body;
        // True where the managed layer must refuse an unreadable texture itself, false where the
        // call must reach the engine regardless.
        bool checkedHere;
    } cases[] = {
        {"SetPixel", [&] { texture->SetPixel(1, 1, Color{}); }, true},
        {"GetPixel", [&] { EXPECT_EQ(texture->GetPixel(1, 1).a, 1.0f); }, true},
        {"GetPixelBilinear", [&] { texture->GetPixelBilinear(0.5f, 0.5f); }, true},
        {"SetPixels", [&] { texture->SetPixels(colors); }, true},
        {"Apply", [&] { texture->Apply(); }, true},
        {"SetAllPixels32", [&] { texture->SetPixels32(colors32); }, false},
        {"ReadPixels+mips",
         [&] {
             texture->ReadPixels(Rect{0.0f, 0.0f, 4.0f, 2.0f}, 0, 0);
         },
         false},
    };
    for (bool readable : {true, false})
    {
        Engine().readable = readable;
        for (const auto& test : cases)
        {
            // Without this, names from the previous case would remain and the comparison with a
            // single name would fail.
            Engine().calls.clear();
            const std::string raised = ThrownClass(test.body);
            // With readable false, SetPixel expects VorunException and no recorded call, while
            // ReadPixels expects no exception and its one recorded name.
            const bool refused = !readable && test.checkedHere;
            EXPECT_EQ(raised, refused ? "VorunException" : "") << test.call << " readable " << readable;
            EXPECT_EQ(Engine().calls, refused ? std::vector<std::string>{} : std::vector<std::string>{test.call})
                << test.call << " readable " << readable;
        }
    }
    // The loop ends with readable set to false, so it must be set back or SetPixels would raise
    // before the block is recorded.
    Engine().readable = true;
    texture->SetPixels(colors);
    EXPECT_EQ(Engine().block, (std::vector<int32_t>{0, 0, 4, 2, 0, 0})) << "the whole of mip 0";
}
} // namespace CoreModuleTexturesTests
