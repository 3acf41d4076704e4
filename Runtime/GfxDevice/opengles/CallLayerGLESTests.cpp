/*
 * Checks the GLES call layer twice over: against a scripted driver whose strings, integers,
 * exported names and pending errors each test sets, and against Mesa's software renderer through a
 * real EGL context. The scripted tests set up the driver first, then load the entry point table
 * through its lookup function, then compare slots with the driver's tokens or count the calls it
 * recorded. The graphics caps are global and steer both loading and queries, so both fixtures
 * clear them before and after each test. The Mesa tests run the same body for several context
 * levels.
 */
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Platform/EGL/EGLContextGL.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/ConsoleCapture.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Members are built in order of declaration and destroyed in reverse, so the scripted driver
// exists before the layer and outlives it.
class CallLayerGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override { CleanupGraphicsCaps(); }
    void TearDown() override
    {
        CleanupGraphicsCaps();
        // Parsing an empty command line keeps the -no-extensions switch that one test sets from
        // reaching the tests after it.
        ParseCommandLineFlags(0, nullptr);
    }

    // Loads the table from the scripted driver at a level, as Init does.
    void Load(GLContextLevel level)
    {
        // The level goes into the global caps as well as into the call, because this path skips
        // Init and nothing else here would set it.
        GetGraphicsCaps().gles.level = level;
        m_Layer.LoadEntryPoints(level, ScriptedGLDriver::Lookup);
    }

    ScriptedGLDriver m_Driver;
    CallLayerGLES m_Layer;
};

TEST_F(CallLayerGLESTest, ConstructedLayerHasEmptyTableAndNoContext)
{
    const GLEntryPointsGLES& gl = m_Layer.GL();
    // Walks the table as a flat array of pointers, which works only while the struct holds nothing
    // but pointer-sized function pointers. A member of another kind would break the loop, not just
    // the expectation.
    const void* const* slots = reinterpret_cast<const void* const*>(&gl);
    for (size_t i = 0; i < sizeof(gl) / sizeof(void*); ++i)
        EXPECT_EQ(slots[i], nullptr) << "slot " << i;
    EXPECT_EQ(m_Layer.GetCurrentContext(), kEGLNoContextId);
    EXPECT_FALSE(m_Layer.IsCacheValid());
    EXPECT_EQ(m_Layer.GetDebugMessage().layer, &m_Layer);
    // With no entry points nothing can be reported.
    EXPECT_TRUE(m_Layer.CheckErrors("label", "file.cpp", 1));
    // With an empty table the queries answer 0 and null instead of calling through a null slot.
    EXPECT_EQ(m_Layer.GetInteger(GL_MAX_SAMPLES), 0);
    EXPECT_EQ(m_Layer.GetDriverString(0), nullptr);
}

TEST_F(CallLayerGLESTest, SetCurrentContextRefusesNone)
{
    // A refused call must leave the earlier context in place, so 42 is set first and read back
    // after the refusal.
    EXPECT_TRUE(m_Layer.SetCurrentContext(42));
    EXPECT_FALSE(m_Layer.SetCurrentContext(kEGLNoContextId));
    EXPECT_EQ(m_Layer.GetCurrentContext(), 42u);
}

TEST_F(CallLayerGLESTest, LevelOneExtensionSearchUsesOnlyTheFirstOccurrence)
{
    // The order matters: GL_EXT_foobar stands before GL_EXT_foo, so a plain substring search for
    // the shorter name hits the longer one first. GL_OES_tail stands last to cover a name ended by
    // the end of the string, not by a space.
    m_Driver.SetString(GL_EXTENSIONS, "GL_EXT_foobar GL_EXT_foo GL_OES_depth24 GL_OES_tail");
    Load(kGLContextLevelES20);
    struct Case
    {
        const char* name;
        bool present;
    };
    const Case cases[] = {
        {"GL_OES_depth24", true},
        {"GL_OES_tail", true},
        {"GL_EXT_foobar", true},
        // Its first occurrence is the start of GL_EXT_foobar, so it counts as absent.
        {"GL_EXT_foo", false},
        {"GL_OES_depth", false},
        {"GL_OES_missing", false},
        {"", false},
    };
    // GL_OES_depth shows the boundary check: it is found inside GL_OES_depth24, but the next
    // character is 2 and not a space, so it counts as absent.
    for (const Case& c : cases)
        EXPECT_EQ(m_Layer.HasExtension(c.name), c.present) << c.name;
    EXPECT_EQ(m_Driver.CountCalls("glGetStringi"), 0u);
    EXPECT_EQ(std::string(m_Layer.GetExtensionsString().c_str()),
              "GL_EXT_foobar GL_EXT_foo GL_OES_depth24 GL_OES_tail");
}

TEST_F(CallLayerGLESTest, LevelOneWithoutExtensionStringReportsNone)
{
    // No GL_EXTENSIONS string is scripted, so both the search and the getter have to cope with a
    // driver that gives them no list.
    Load(kGLContextLevelES20);
    EXPECT_FALSE(m_Layer.HasExtension("GL_OES_depth24"));
    EXPECT_TRUE(m_Layer.GetExtensionsString().empty());
}

TEST_F(CallLayerGLESTest, IndexedExtensionsMatchWholeNames)
{
    // The same pair of names as in the ES 2.0 search, but here the shorter one is found, because
    // the indexed list is compared name by name.
    m_Driver.SetExtensions({"GL_EXT_foobar", "GL_EXT_foo"});
    Load(kGLContextLevelES30);
    // Drops the calls made while loading, so the count of zero below covers the searches alone.
    m_Driver.ClearCalls();
    EXPECT_TRUE(m_Layer.HasExtension("GL_EXT_foo"));
    EXPECT_TRUE(m_Layer.HasExtension("GL_EXT_foobar"));
    EXPECT_FALSE(m_Layer.HasExtension("GL_EXT_fo"));
    EXPECT_FALSE(m_Layer.HasExtension("GL_EXT_foobarbaz"));
    EXPECT_FALSE(m_Layer.HasExtension(""));
    // The names were read when the entry points were loaded.
    EXPECT_EQ(m_Driver.CountCalls("glGetStringi"), 0u);
    // The joined string has a space after each name, the last one included, unlike the ES 2.0
    // string, which is passed on as the driver gave it.
    EXPECT_EQ(std::string(m_Layer.GetExtensionsString().c_str()), "GL_EXT_foobar GL_EXT_foo ");
}

// Loading asks about many extensions; each index is read once, however long the list.
TEST_F(CallLayerGLESTest, IndexedExtensionsAreReadOncePerLoad)
{
    // With 500 names the expected count is exactly 500. Reading the list again for even one more
    // lookup during loading would raise it.
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.push_back("GL_VORUN_extension_" + std::to_string(i));
    m_Driver.SetExtensions(names);
    Load(kGLContextLevelGL45);
    EXPECT_EQ(m_Driver.CountCalls("glGetStringi"), names.size());
    EXPECT_TRUE(m_Layer.HasExtension("GL_VORUN_extension_250"));
}

TEST_F(CallLayerGLESTest, NoExtensionsSwitchLeavesOnlyLevelAndAlwaysRows)
{
    const char* argv[] = {"player", "-no-extensions"};
    // The switch is parsed before Load, since extensions are already consulted while the table is
    // being filled.
    ParseCommandLineFlags(2, argv);
    m_Driver.SetExtensions({"GL_OES_texture_3D", "GL_EXT_draw_buffers"});
    // The driver exports all four names, so a slot that stays null was left empty because its
    // extension is not reported, not because the lookup failed.
    for (const char* name : {"glTexImage3DOES", "glDrawBuffersEXT", "glPushGroupMarkerEXT", "glTexBufferEXT"})
        m_Driver.Export(name);
    Load(kGLContextLevelES31);
    EXPECT_FALSE(m_Layer.HasExtension("GL_OES_texture_3D"));
    EXPECT_EQ(m_Layer.GL().glTexImage3D, nullptr);
    EXPECT_EQ(m_Layer.GL().glDrawBuffers, nullptr);
    // The marker function is taken whether or not an extension is listed, and glTexBufferEXT
    // follows from the ES 3.1 level, so both survive the switch.
    EXPECT_EQ(reinterpret_cast<void*>(m_Layer.GL().glPushGroupMarker), m_Driver.GetToken("glPushGroupMarkerEXT"));
    EXPECT_EQ(reinterpret_cast<void*>(m_Layer.GL().glTexBuffer), m_Driver.GetToken("glTexBufferEXT"));
}

TEST_F(CallLayerGLESTest, AlternativeNamesFillOnlyEmptySlotsExceptMultisampleStorage)
{
    // Both draw buffer extensions are listed but only the NV function is exported, which separates
    // the choice by extension from the choice by available name.
    m_Driver.SetExtensions({"GL_OES_texture_3D", "GL_EXT_draw_buffers", "GL_NV_draw_buffers"});
    for (const char* name : {"glRenderbufferStorageMultisample", "glRenderbufferStorageMultisampleEXT",
                             "glRenderbufferStorageMultisampleIMG", "glTexImage3D", "glTexImage3DOES",
                             "glTexSubImage3DOES", "glDrawBuffersNV", "glFramebufferTexture2DMultisampleIMG",
                             "glDebugMessageInsertKHR", "glDebugMessageInsert", "glTexBuffer"})
        m_Driver.Export(name);
    Load(kGLContextLevelES30);
    const GLEntryPointsGLES& gl = m_Layer.GL();
    auto slot = [](auto function) { return reinterpret_cast<void*>(function); };
    // The core, EXT and IMG names are all exported. The EXT token in the slot shows that EXT
    // replaces a core function already found, while IMG does not replace EXT.
    EXPECT_EQ(slot(gl.glRenderbufferStorageMultisample), m_Driver.GetToken("glRenderbufferStorageMultisampleEXT"));
    // The core glTexImage3D is exported and keeps its slot against the OES name. The core
    // glTexSubImage3D is not, so the OES name fills that one.
    EXPECT_EQ(slot(gl.glTexImage3D), m_Driver.GetToken("glTexImage3D"));
    EXPECT_EQ(slot(gl.glTexSubImage3D), m_Driver.GetToken("glTexSubImage3DOES"));
    // The NV name is tried only without GL_EXT_draw_buffers.
    EXPECT_EQ(gl.glDrawBuffers, nullptr);
    EXPECT_EQ(slot(gl.glFramebufferTexture2DMultisample), m_Driver.GetToken("glFramebufferTexture2DMultisampleIMG"));
    EXPECT_EQ(slot(gl.glDebugMessageInsert), m_Driver.GetToken("glDebugMessageInsertKHR"));
    // Texture buffers come from glTexBufferEXT on ES 3.1 and glTexBuffer from GL 4.3 only.
    EXPECT_EQ(gl.glTexBuffer, nullptr);
    // Nothing fills the compressed 3D image slot.
    EXPECT_EQ(gl.glCompressedTexImage3D, nullptr);
}

TEST_F(CallLayerGLESTest, DesktopLevelsTakeUnsuffixedDebugNames)
{
    // Both debug names are exported, so the result shows which one is preferred on desktop and not
    // merely which one exists.
    for (const char* name : {"glDebugMessageInsertKHR", "glDebugMessageInsert", "glTexBuffer"})
        m_Driver.Export(name);
    Load(kGLContextLevelGL45);
    EXPECT_EQ(reinterpret_cast<void*>(m_Layer.GL().glDebugMessageInsert), m_Driver.GetToken("glDebugMessageInsert"));
    EXPECT_EQ(reinterpret_cast<void*>(m_Layer.GL().glTexBuffer), m_Driver.GetToken("glTexBuffer"));
}

TEST_F(CallLayerGLESTest, ErrorsAreReportedWithTextsAndLabel)
{
    Load(kGLContextLevelES30);
    struct Case
    {
        GLenum code;
        const char* text;
    };
    const Case cases[] = {
        {0x0500, "GL_INVALID_ENUM: enum argument out of range"},
        {0x0501, "GL_INVALID_VALUE: Numeric argument out of range"},
        {0x0502, "GL_INVALID_OPERATION: Operation illegal in current state"},
        {0x0503, "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow"},
        {0x0504, "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow"},
        {0x0505, "GL_OUT_OF_MEMORY: Not enough memory left to execute command"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command"},
        {0x1234, "Unknown error"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each case keeps the expected count at one. It would otherwise grow
        // with every code in the table.
        LogCapture log;
        m_Driver.QueueErrors({c.code});
        EXPECT_FALSE(m_Layer.CheckErrors("Draw", "Device.cpp", 12));
        ASSERT_EQ(log.GetCount(), 1u);
        const CapturedLogEntry entry = log.GetEntries()[0];
        EXPECT_EQ(entry.message, std::string("Draw: ") + c.text);
        EXPECT_EQ(entry.type, kLogTypeAssert);
        EXPECT_EQ(entry.file, "Device.cpp");
    }
    LogCapture log;
    m_Driver.QueueErrors({GL_INVALID_VALUE});
    // A null label drops the "label: " prefix, so the message is the bare error text. The check
    // after it returns true because the single queued error has been drained.
    EXPECT_FALSE(m_Layer.CheckErrors(nullptr, "", 0));
    EXPECT_EQ(log.CountMessage("GL_INVALID_VALUE: Numeric argument out of range"), 1u);
    EXPECT_TRUE(m_Layer.CheckErrors("Draw", "", 0));
}

TEST_F(CallLayerGLESTest, TwelvePendingErrorsReportElevenThenStop)
{
    Load(kGLContextLevelES30);
    // Reporting stops once the count exceeds 10, which is at the eleventh error. Eleven messages
    // are logged and the twelfth error stays pending in the driver.
    m_Driver.QueueErrors(std::vector<GLenum>(12, GL_INVALID_OPERATION));
    LogCapture log;
    ConsoleCapture console;
    EXPECT_FALSE(m_Layer.CheckErrors("", "", 0));
    EXPECT_EQ(log.GetCount(), 11u);
    EXPECT_NE(console.GetText().find("GLES: error count exceeds 10, stop reporting errors\n"), std::string::npos);
    EXPECT_EQ(m_Driver.GetPendingErrorCount(), 1u);
}

TEST_F(CallLayerGLESTest, SubmitFlushesOrFinishes)
{
    Load(kGLContextLevelES30);
    m_Layer.Submit(0);
    m_Layer.Submit(1);
    m_Layer.Submit(2);
    m_Layer.Submit(-1);
    // The counts are totals over the four modes: one flush and one finish, so modes beyond those
    // two add no further calls.
    EXPECT_EQ(m_Driver.CountCalls("glFlush"), 1u);
    EXPECT_EQ(m_Driver.CountCalls("glFinish"), 1u);
}

TEST_F(CallLayerGLESTest, FramebufferBitsQuerySamplesOnlyWithMultisample)
{
    m_Driver.SetInteger(GL_RED_BITS, 5);
    m_Driver.SetInteger(GL_GREEN_BITS, 6);
    m_Driver.SetInteger(GL_SAMPLES, 4);
    m_Driver.SetInteger(GL_COVERAGE_SAMPLES_NV, 8);
    Load(kGLContextLevelES30);
    // The driver would answer 4 and 8 for the sample counts, so the zeros show that the queries
    // are skipped while the caps flags are off.
    FramebufferBitsGLES bits = m_Layer.GetFramebufferBits();
    EXPECT_EQ(bits.redBits, 5);
    EXPECT_EQ(bits.greenBits, 6);
    EXPECT_EQ(bits.samples, 0);
    EXPECT_EQ(bits.coverageSamples, 0);
    // The flags are read at each call, so changing them takes effect without loading the table
    // again.
    GetGraphicsCaps().hasMultisample = true;
    GetGraphicsCaps().gles.hasNVCoverageSample = true;
    bits = m_Layer.GetFramebufferBits();
    EXPECT_EQ(bits.samples, 4);
    EXPECT_EQ(bits.coverageSamples, 8);
}

TEST_F(CallLayerGLESTest, BindBufferWrapperRestoresTheVertexBufferAfterAnIndexBuffer)
{
    // Set before Init, because the choice between the wrapper and the plain function is made while
    // the table is being set up.
    GetGraphicsCaps().gles.rebindArrayBufferAfterIndexBuffer = true;
    ConsoleCapture console;
    m_Layer.Init(kGLContextLevelES30, ScriptedGLDriver::Lookup);
    EXPECT_EQ(gCallLayerGLES, &m_Layer);
    m_Layer.GL().glBindBuffer(GL_ARRAY_BUFFER, 7);
    // The driver should see the index buffer bind of 9 followed by a bind of GL_ARRAY_BUFFER to 7
    // again, which is why the last recorded call is not the one made here.
    m_Layer.GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 9);
    EXPECT_EQ(GetRememberedArrayBufferGLES(), 7u);
    const std::vector<ScriptedGLCall>& calls = m_Driver.GetCalls();
    ASSERT_GE(calls.size(), 3u);
    const ScriptedGLCall& last = calls.back();
    EXPECT_EQ(last.name, "glBindBuffer");
    EXPECT_EQ(last.arguments, (std::vector<int64_t>{GL_ARRAY_BUFFER, 7}));
    // A second Init wraps the freshly loaded real function, not the wrapper itself.
    m_Layer.Init(kGLContextLevelES30, ScriptedGLDriver::Lookup);
    // Init also forgets the remembered vertex buffer, so 7 from the first round is not bound
    // again.
    EXPECT_EQ(GetRememberedArrayBufferGLES(), 0u);
    m_Driver.ClearCalls();
    m_Layer.GL().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 3);
    // One index buffer bind gives exactly two driver calls, the bind itself and the restore. A
    // wrapper around a wrapper would not stop at two.
    EXPECT_EQ(m_Driver.CountCalls("glBindBuffer"), 2u);
}

// On Mesa's software renderer through EGL.
class CallLayerGLESMesaTest : public ::testing::TestWithParam<GLContextLevel>
{
  protected:
    void SetUp() override
    {
        CleanupGraphicsCaps();
        const GLContextLevel level = GetParam();
        // ES 3.0, 3.1 and 3.1 AEP share one kind of context. Only ES 2.0 and the desktop level
        // need their own.
        const EGLContextAPI api = level == kGLContextLevelES20 ? EGLContextAPI::kOpenGLES2
                                  : IsGLContextLevelES(level)  ? EGLContextAPI::kOpenGLES3
                                                               : EGLContextAPI::kOpenGLCore45;
        std::string error;
        m_Context = EGLContextGL::Create(api, 8, 8, nullptr, error);
        // A fatal failure in SetUp makes gtest skip the test body, so the body can use the context
        // without checking it.
        ASSERT_NE(m_Context, nullptr) << error;
        ASSERT_TRUE(m_Context->MakeCurrent());
    }
    void TearDown() override
    {
        m_Context.reset();
        CleanupGraphicsCaps();
    }
    std::unique_ptr<EGLContextGL> m_Context;
};

TEST_P(CallLayerGLESMesaTest, InitResolvesTheCoreAndAnswersQueries)
{
    // Declared outside the inner scope because the layer is used after the captures for Init have
    // ended.
    CallLayerGLES layer;
    {
        LogCapture initLog;
        ConsoleCapture console;
        layer.Init(GetParam());
        const std::string text = console.GetText();
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_NE(text.find(std::string("Renderer: ") + caps.deviceName.c_str() + "\n"), std::string::npos);
        EXPECT_NE(text.find(std::string("Vendor:   ") + caps.deviceVendor.c_str() + "\n"), std::string::npos);
        EXPECT_NE(text.find(std::string("Version:  ") + caps.driverVersionText.c_str() + "\n"), std::string::npos);
        // The printed number does not follow the exact level: ES 2.0 also prints 3, and desktop
        // prints 0.
        EXPECT_NE(text.find(IsGLContextLevelES(GetParam()) ? "GLES:     3\n" : "GLES:     0\n"), std::string::npos);
        EXPECT_EQ(text.find("glGetString(GL_EXTENSIONS) - failure"), std::string::npos);
        // Core profiles refuse the default-framebuffer bit queries the probe makes on desktop levels.
        layer.CheckErrors("Init", "", 0);
    }
    EXPECT_EQ(gCallLayerGLES, &layer);
    EXPECT_EQ(layer.GetCurrentContext(), m_Context->GetNativeId());
    // Mesa answers ES 3.2 and GL 4.5, so every requested level stays.
    EXPECT_EQ(GetGraphicsCaps().gles.level, GetParam());
    // ES 2.0 multisampling comes only from extensions Mesa's ES contexts do not list.
    if (GetParam() != kGLContextLevelES20)
    {
        EXPECT_TRUE(GetGraphicsCaps().hasMultisample);
        EXPECT_GT(GetGraphicsCaps().gles.maxSamples, 1);
    }
    EXPECT_GT(GetGraphicsCaps().maxTextureSize, 0);
    // The tables are built for the final level.
    EXPECT_EQ(layer.GetEnumTables().GetFormat(8).internalFormat, static_cast<uint32_t>(GL_RGBA8));
    // The two half float tokens have different values, so this shows whether the vertex format
    // table was built for ES 2.0 or for a later level.
    EXPECT_EQ(layer.GetEnumTables().GetVertexFormat(1).type,
              static_cast<uint32_t>(GetParam() == kGLContextLevelES20 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT));
    const GLEntryPointsGLES& gl = layer.GL();
    EXPECT_NE(gl.glDrawElements, nullptr);
    EXPECT_NE(gl.glTexImage2D, nullptr);
    EXPECT_NE(gl.glBlitFramebuffer, nullptr);
    EXPECT_NE(gl.glGetError, nullptr);
    const char* version = layer.GetDriverString(2);
    ASSERT_NE(version, nullptr);
    if (IsGLContextLevelES(GetParam()))
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(version).rfind("OpenGL ES ", 0), 0u) << version;
    }
    EXPECT_NE(layer.GetDriverString(0), nullptr);
    EXPECT_EQ(layer.GetDriverString(4), nullptr);
    EXPECT_GT(layer.GetInteger(GL_MAX_TEXTURE_SIZE), 0);

    const EngineString extensions = layer.GetExtensionsString();
    ASSERT_FALSE(extensions.empty());
    const std::string list(extensions.c_str());
    // If the list holds a single name without a space, find returns npos and substr keeps the
    // whole string.
    const std::string first = list.substr(0, list.find(' '));
    EXPECT_TRUE(layer.HasExtension(first.c_str())) << first;
    EXPECT_FALSE(layer.HasExtension("GL_VORUN_not_an_extension"));

    // An invalid enum really raises GL_INVALID_ENUM and is drained.
    LogCapture log;
    // Called straight through the table, so the error stays in the driver until CheckErrors
    // collects it.
    gl.glEnable(0xFFFF);
    EXPECT_FALSE(layer.CheckErrors("Enable", "", 0));
    EXPECT_EQ(log.CountMessage("Enable: GL_INVALID_ENUM: enum argument out of range"), 1u);
    EXPECT_TRUE(layer.CheckErrors("Enable", "", 0));
    layer.Submit(1);
    EXPECT_TRUE(layer.CheckErrors("Submit", "", 0));
}

INSTANTIATE_TEST_SUITE_P(Levels, CallLayerGLESMesaTest,
                         ::testing::Values(kGLContextLevelES20, kGLContextLevelES30, kGLContextLevelES31,
                                           kGLContextLevelES31AEP, kGLContextLevelGL45));

TEST(CallLayerGLESLookup, FindsExportedAndExtensionNames)
{
    // This test makes no context of its own, so the lookup must resolve both a core and an
    // extension name without relying on the fixture above.
    EXPECT_NE(LookupGLFunction("glDrawElements"), nullptr);
    EXPECT_NE(LookupGLFunction("glDebugMessageInsertKHR"), nullptr);
}
} // namespace
