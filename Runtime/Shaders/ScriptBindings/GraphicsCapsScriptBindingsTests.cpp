/*
 * Looks up the graphics queries by name through the scripting runtime and calls them natively,
 * with the capabilities record filled by hand. Call turns a name into a typed function pointer,
 * and Text also converts the managed string it returns. The record is global, so it is cleaned
 * before and after each test.
 */
#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class GraphicsCapsScriptBindingsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The order matters: the runtime starts first, and then this thread attaches to its
        // domain.
        torvic_init("TORVIC Root Domain", "unused_application_configuration");
        ScriptingThreadAttach(ScriptingDomainGet());
        RegisterAllInternalCalls();
        CleanupGraphicsCaps();
    }
    void TearDown() override { CleanupGraphicsCaps(); }

    // The cast checks nothing, so Fn must be the exact type of the native function.
    template <class Fn> static Fn* Call(const char* name)
    {
        return reinterpret_cast<Fn*>(const_cast<void*>(torvic_resolve_icall(name)));
    }
    static std::string Text(const char* name)
    {
        auto* call = Call<ScriptingStringPtr()>(name);
        // A failed lookup shows up as a readable mismatch instead of a call through null.
        return call != nullptr ? ScriptingStringToCore(call()).c_str() : "<missing>";
    }
};

TEST_F(GraphicsCapsScriptBindingsTest, TheNineSystemInfoCallsAnswerFromTheRecordByName)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = "llvmpipe (LLVM 19.1.7, 256 bits)";
    caps.deviceVendor = "Mesa";
    caps.deviceVersion = "OpenGL ES 3.2 Mesa 24.2.8";
    caps.deviceID = 12;
    caps.vendorID = 34;
    // The fraction tells truncation from rounding: the query must give 2047, not 2048.
    caps.videoMemoryMB = 2047.9f;
    caps.npotRenderTextureSupport = 2;

    // These names end in an empty parameter list, while the last lookup of the test has none; both
    // forms must resolve.
    EXPECT_EQ(Text("VorunEngine.SystemInfo::GetGraphicsDeviceName()"), "llvmpipe (LLVM 19.1.7, 256 bits)");
    EXPECT_EQ(Text("VorunEngine.SystemInfo::GetGraphicsDeviceVendor()"), "Mesa");
    EXPECT_EQ(Text("VorunEngine.SystemInfo::GetGraphicsDeviceVersion()"), "OpenGL ES 3.2 Mesa 24.2.8");
    EXPECT_EQ(Call<int32_t()>("VorunEngine.SystemInfo::GetGraphicsDeviceID()")(), 12);
    EXPECT_EQ(Call<int32_t()>("VorunEngine.SystemInfo::GetGraphicsDeviceVendorID()")(), 34);
    EXPECT_EQ(Call<int32_t()>("VorunEngine.SystemInfo::GetGraphicsMemorySize()")(), 2047);
    // Only a lower bound, since the test sets no capability bits itself.
    EXPECT_GE(Call<int32_t()>("VorunEngine.SystemInfo::GetGraphicsShaderLevel()")(), 20);
    EXPECT_TRUE(Call<bool()>("VorunEngine.SystemInfo::SupportsImageEffects()")());
    // Without build settings shadows are off.
    EXPECT_FALSE(Call<bool()>("VorunEngine.SystemInfo::SupportsShadows()")());
    // caps refers to the live record, so the next call must see the change at once.
    caps.npotRenderTextureSupport = 0;
    EXPECT_FALSE(Call<bool()>("VorunEngine.SystemInfo::SupportsImageEffects()")());

    // The strings are copies: the record may change afterwards.
    ScriptingStringPtr name = Call<ScriptingStringPtr()>("VorunEngine.SystemInfo::GetGraphicsDeviceName")();
    caps.ClearStrings();
    EXPECT_STREQ(ScriptingStringToCore(name).c_str(), "llvmpipe (LLVM 19.1.7, 256 bits)");
}
} // namespace
