// The font's rebuild notifications: the process-wide event with its compare-and-swap accessors
// and the font's own callback, as the engine fires them; and the module's class table.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/textrendering/TextRenderingTestNatives.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"
#include "Modules/TextRendering/TextRenderingScriptingClasses.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::FontTests
{
std::vector<std::string> g_Heard;

struct Listener : System::Object
{
    int32_t id;
    void OnRebuilt(VorunEngine::Font* font)
    {
        g_Heard.push_back("event " + std::to_string(id) + (font != nullptr ? " font" : " null"));
    }
    void OnOwnRebuilt() { g_Heard.push_back("callback " + std::to_string(id)); }
};

TORVIC_CLASS("FontTests.dll", Listener, System::Object, "FontTests", "Listener", kTorvicTypePublic)
{
    Field("id", &Listener::id);
    Method<&Listener::OnRebuilt>("OnRebuilt");
    Method<&Listener::OnOwnRebuilt>("OnOwnRebuilt");
}
} // namespace Managed::FontTests

namespace
{
using namespace Managed::VorunEngine;
using Managed::FontTests::g_Heard;
using Managed::FontTests::Listener;

template <auto Method> Managed::System::Delegate* Bound(TorvicClass* delegateClass, int32_t id)
{
    auto* listener = reinterpret_cast<Listener*>(torvic_object_new(TorvicClassOf<Listener>()));
    listener->id = id;
    auto* callback = reinterpret_cast<Managed::System::Delegate*>(torvic_object_new(delegateClass));
    callback->m_target = listener;
    callback->method = TorvicMethodOf<Method>();
    return callback;
}

TorvicClass* FontAction()
{
    TorvicClass* argument = TorvicClassOf<Font>();
    return torvic_class_inflate(TorvicClassOf<Managed::System::Action_1>(), &argument, 1);
}

Managed::System::Action_1* Handler(int32_t id)
{
    return static_cast<Managed::System::Action_1*>(Bound<&Listener::OnRebuilt>(FontAction(), id));
}

class FontTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        TextRenderingTests::InstallRecordingTextEngine();
        g_Heard.clear();
        Font::s_FontTextureRebuilt = nullptr;
    }
    void TearDown() override { Font::s_FontTextureRebuilt = nullptr; }
};

TEST_F(FontTest, TheEventRunsItsHandlersInOrderThenTheFontsCallback)
{
    Font* font = TextRenderingTests::MakeFont(true);
    EXPECT_NE(font->m_CachedPtr, nullptr) << "the constructor binds an engine font";
    Managed::System::Action_1* first = Handler(1);
    Font::add_fontTextureRebuilt(first);
    Font::add_fontTextureRebuilt(Handler(2));
    font->textureRebuildCallback = static_cast<FontTextureRebuildCallback*>(
        Bound<&Listener::OnOwnRebuilt>(TorvicClassOf<FontTextureRebuildCallback>(), 3));
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"event 1 font", "event 2 font", "callback 3"}));

    g_Heard.clear();
    Font::remove_fontTextureRebuilt(first);
    font->textureRebuildCallback = nullptr;
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"event 2 font"}));
}

TEST_F(FontTest, ANullFontRaisesAfterTheEventRan)
{
    Font::add_fontTextureRebuilt(Handler(1));
    EXPECT_EQ(CorlibRaisedClassName([] { Font::InvokeTextureRebuilt_Internal(nullptr); }), "NullReferenceException");
    EXPECT_EQ(g_Heard, (std::vector<std::string>{"event 1 null"}));
}

TEST_F(FontTest, AHandlerOfAnotherDelegateTypeIsRefusedAndLeavesTheEvent)
{
    Managed::System::Action_1* kept = Handler(1);
    Font::add_fontTextureRebuilt(kept);
    auto* other = static_cast<Managed::System::Action_1*>(
        Bound<&Listener::OnOwnRebuilt>(TorvicClassOf<FontTextureRebuildCallback>(), 2));
    EXPECT_EQ(CorlibRaisedClassName([&] { Font::add_fontTextureRebuilt(other); }), "ArgumentException")
        << "combining delegates of two classes";
    Font::s_FontTextureRebuilt = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { Font::add_fontTextureRebuilt(other); }), "InvalidCastException");
    EXPECT_EQ(Font::s_FontTextureRebuilt, nullptr);
}

TEST_F(FontTest, TheModulesClassTableResolvesToTheseClasses)
{
    InitTextRenderingScriptingClasses();
    const TextRenderingScriptingClasses* table = GetTextRenderingScriptingClasses();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TextGenerator, TorvicClassOf<TextGenerator>());
    EXPECT_EQ(table->UIVertex, TorvicClassOf<UIVertex>());
    EXPECT_EQ(table->UICharInfo, TorvicClassOf<UICharInfo>());
    EXPECT_EQ(table->UILineInfo, TorvicClassOf<UILineInfo>());
    EXPECT_EQ(table->Font_InvokeTextureRebuilt_Internal, TorvicMethodOf<&Font::InvokeTextureRebuilt_Internal>());
}
TEST_F(FontTest, TheFontAndTheTextMeshNameTheirNativeClass)
{
    const std::pair<Managed::System::Type*, const char*> cases[] = {
        {TypeOf<Font>(), "TextRendering::Font"},
        {TypeOf<TextMesh>(), "TextRenderingPrivate::TextMesh"},
    };
    for (const auto& [type, nativeName] : cases)
        EXPECT_EQ(CoreModuleValueTests::NativeTypeNameOf(type), nativeName);
}
} // namespace
