// The text-rendering internal calls reached through the managed font, text mesh and text
// generator classes, over real fonts and text meshes.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/textrendering/TextGenerationTestSettings.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/textrendering/TextRenderingGenerator.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"
#include "Modules/TextRendering/Bindings/TextGenerationResult.h"
#include "Modules/TextRendering/Text/FontCore.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Modules/TextRendering/Text/TextTestFixture.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace Api = Managed::VorunEngine;
template <class T> using List = Managed::System::Collections::Generic::List<T>;
using TextRenderingPrivate::TextMesh;

// Tells the wrapper lookup which managed class stands for a native type. Only the three types
// whose wrappers these tests ask for are known; any other gives null, so a test that wraps a
// further type needs a case here.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type)
{
    if (type == TextRendering::Font::GetClassType())
        return TorvicClassOf<Api::Font>();
    if (type == TextMesh::GetClassType())
        return TorvicClassOf<Api::TextMesh>();
    if (type == Material::GetClassType())
        return TorvicClassOf<Api::Material>();
    return nullptr;
}

// The length comes from strlen, so the text ends at its first zero byte.
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// The class and message of the managed exception the body raised.
std::pair<std::string, std::string> Raised(const std::function<void()>& body)
{
    // Only managed exceptions are caught. Any other C++ exception passes through and fails the
    // test by itself.
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        // An exception without a message gives an empty string, so tests that care only for the
        // class compare `first`.
        auto* object = reinterpret_cast<Managed::System::Exception*>(exception.GetObject());
        return {object->klass->name, object->_message != nullptr ? TorvicStringToUtf8(object->_message) : ""};
    }
    // Two empty strings mean that nothing was raised, which is how a caller checks for success.
    return {};
}

// The letter font (static, size 10, letters advancing 6) and a dynamic font embedding DejaVu Sans
// (fonts-dejavu-core through fontconfig) on a recording GL ES 3 device.
class TextBindingsTest : public TextTest
{
  protected:
    // The runtime and the call table are set up once for the whole suite. Without the registration
    // the managed methods would have no native function to reach.
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
    }
    void SetUp() override
    {
        TextTest::SetUp();
        // Set before the first wrapper is requested, since wrappers are created through this
        // lookup.
        SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
        m_Device = std::make_unique<ScopedMainRecordingDevice>(3);
        // The limit is written by hand, as the device only records and no hardware reports one.
        GetGraphicsCaps().maxTextureSize = 8192;
        m_Letters = &MakeLetterFont(false);
        // Changed before OnCreatedOrLoaded, so the load step already sees this scale. The tests
        // below rely on advances of exactly 6 and a height of exactly 10.
        m_Letters->GetCore().m_PixelScale = 1.0f;
        m_Letters->OnCreatedOrLoaded(1);
    }
    void TearDown() override
    {
        // Frees the native records. A test may have disposed its generator already; that is
        // harmless, because Dispose ignores a missing record.
        for (Api::TextGenerator* generator : m_Generators)
            generator->Dispose();
        // The base tear-down runs while the recording device is still in place, and the device
        // goes only after it.
        TextTest::TearDown();
        m_Device.reset();
        // The lookup is global state, so it is cleared rather than left for other suites.
        SetScriptingClassForNativeTypeLookup(nullptr);
    }
    // Each call builds a new font of size 16. Face, size and texture are in place before
    // OnCreatedOrLoaded, which completes the font from them.
    TextRendering::Font& MakeDejaVuFont()
    {
        TextRendering::Font& font = MakeFont();
        font.SetFontSize(16);
        EmbedSystemFace(font, "DejaVu Sans");
        Texture2D& texture = Produce<Texture2D>();
        texture.Reset();
        font.SetTexture(texture.GetInstanceID());
        font.OnCreatedOrLoaded(1);
        return font;
    }
    template <class T> static T* WrapperOf(Object& object)
    {
        return reinterpret_cast<T*>(ScriptingWrapperForObject(&object));
    }
    Api::TextGenerator* MakeGenerator()
    {
        // Allocation alone runs no constructor. Construct does, and it is what brings the native
        // record into being through Init.
        auto* generator = reinterpret_cast<Api::TextGenerator*>(torvic_object_new(TorvicClassOf<Api::TextGenerator>()));
        generator->Construct();
        // Registered so that TearDown frees the record even when an assertion ends the test early.
        m_Generators.push_back(generator);
        return generator;
    }
    // What varies between the tests. The defaults describe a wrapped, cut-off box of 200 by 100 at
    // the font's own size, since a font size of 0 asks for no override.
    struct Request
    {
        int32_t fontSize = 0;
        int32_t style = 0;
        bool bestFit = false;
        int32_t minimum = 0;
        int32_t maximum = 0;
        int32_t verticalMode = 0;
        int32_t horizontalMode = 0;
        bool updateExtents = false;
        int32_t anchor = 0;
        float width = 200.0f;
        float height = 100.0f;
        float pivotX = 0.0f;
        // With pivot (0, 1) the box's upper-left corner is the origin, so x grows to the right
        // from 0 and the text lies at negative y.
        float pivotY = 1.0f;
    };
    // The internal call itself, as the managed generator makes it after its own validation.
    bool Populate(Api::TextGenerator* generator, const char* text, Object& font, const Request& request,
                  uint32_t& error)
    {
        // White gives every vertex an alpha of 255, which the vertex checks rely on.
        Api::Color white{1.0f, 1.0f, 1.0f, 1.0f};
        // Scale factor and line spacing stay 1, and rich text, overflowing lines and geometry
        // alignment stay off, so positions follow from the font's metrics and the request alone.
        return Api::TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(
            generator, text != nullptr ? Text(text) : nullptr, WrapperOf<Api::Font>(font), white, request.fontSize,
            1.0f, 1.0f, static_cast<Api::FontStyle>(request.style), false, request.bestFit, request.minimum,
            request.maximum, request.verticalMode, request.horizontalMode, request.updateExtents,
            static_cast<Api::TextAnchor>(request.anchor), request.width, request.height, request.pivotX, request.pivotY,
            false, false, error);
    }
    // Reaches fields the managed class does not pass on, such as fontSizeUsed. Requires a
    // generator that has not been disposed.
    static TextRendering::TextGenerationResult& Record(Api::TextGenerator* generator)
    {
        return *static_cast<TextRendering::TextGenerationResult*>(generator->nativeGenerator);
    }

    std::unique_ptr<ScopedMainRecordingDevice> m_Device;
    TextRendering::Font* m_Letters = nullptr;
    std::vector<Api::TextGenerator*> m_Generators;
};

// The managed constructor sizes its lists for one more character than asked, for the virtual
// newline, with four vertices to each: a capacity of 9 gives 10 records and 40 vertices. The line
// list starts at 20 in each case.
TEST_F(TextBindingsTest, TheOwnedListsStartWithTheirCapacitiesAndTheEngineRecord)
{
    const struct
    {
        int32_t characters;
        // The value -1 selects the constructor without a capacity. Its 51 records and 204 vertices
        // correspond to 50 characters.
        int32_t vertices, records, lines;
    } cases[] = {{-1, 204, 51, 20}, {0, 4, 1, 20}, {9, 40, 10, 20}};
    for (const auto& test : cases)
    {
        auto* generator = reinterpret_cast<Api::TextGenerator*>(torvic_object_new(TorvicClassOf<Api::TextGenerator>()));
        if (test.characters < 0)
            generator->Construct();
        else
            generator->ConstructWithCapacity(test.characters);
        // Added by hand, because these generators do not come from MakeGenerator.
        m_Generators.push_back(generator);
        EXPECT_EQ(generator->vertexList->get_Capacity(), test.vertices) << test.characters;
        EXPECT_EQ(generator->characterList->get_Capacity(), test.records) << test.characters;
        EXPECT_EQ(generator->lineList->get_Capacity(), test.lines) << test.characters;
        ASSERT_NE(generator->nativeGenerator, nullptr);
        EXPECT_FALSE(Record(generator).valid) << "nothing generated yet";
    }
}

// Goes through the managed Populate, which drops what a static font cannot do, warns and then
// generates. The internal call reports the same refusals as error bits instead.
TEST_F(TextBindingsTest, AFontThatIsNotDynamicKeepsItsSizeAndStyleWithOneWarning)
{
    // The name has to be recognisable, since the warning is searched for it below.
    m_Letters->SetName("Letters");
    Api::TextGenerator* generator = MakeGenerator();
    Api::TextGenerationSettings settings = TestGenerationSettings(WrapperOf<Api::Font>(*m_Letters));
    settings.fontSize = 14;
    {
        LogCapture log;
        // The call is wrapped so that an unexpected managed exception shows its message in the
        // failure instead of ending the test without one.
        const auto raised = Raised([&] { generator->Populate(Text("a"), settings); });
        ASSERT_EQ(raised.first, "") << raised.second;
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].type, kLogTypeWarning);
        EXPECT_NE(log.GetEntries()[0].message.find("Letters"), std::string::npos) << log.GetEntries()[0].message;
        EXPECT_EQ(generator->m_LastSettings.fontSize, 14) << "the request is kept as asked";
        const Api::UIVertex* quad = reinterpret_cast<const Api::UIVertex*>(generator->get_vertices()->_items->elements);
        // Corner 0 is at the top of the quad and corner 2 at its bottom. With y up the difference
        // is the glyph's height: 10, where an accepted size of 14 would have given more.
        EXPECT_EQ(quad[0].position.y - quad[2].position.y, 10.0f) << "drawn at the font's own size 10";
        EXPECT_TRUE(generator->Populate(Text("a"), settings));
        EXPECT_EQ(log.GetCount(), 1u) << "served from the cache, no second warning";
    }
    {
        // Style and best fit: each dropped request warns once, with its own text.
        LogCapture log;
        // Back to no size override, so the two warnings that follow can only come from the style
        // and from best fit. The changed settings also keep the cache from answering.
        settings.fontSize = 0;
        settings.fontStyle = Api::FontStyle::Italic;
        settings.bestFit = true;
        EXPECT_TRUE(generator->Populate(Text("a"), settings));
        ASSERT_EQ(log.GetCount(), 2u);
        EXPECT_NE(log.GetEntries()[0].message, log.GetEntries()[1].message);
    }
    // A dynamic font is asked as it was.
    LogCapture log;
    // Size and style are both overridden on a dynamic font, and the log has to stay empty.
    Api::TextGenerationSettings dynamic = TestGenerationSettings(WrapperOf<Api::Font>(MakeDejaVuFont()));
    dynamic.fontSize = 14;
    dynamic.fontStyle = Api::FontStyle::Bold;
    EXPECT_TRUE(MakeGenerator()->Populate(Text("a"), dynamic));
    EXPECT_EQ(log.GetCount(), 0u);
}

// The managed Populate answers a missing font with a false result and NoFont, whereas the internal
// call itself raises. Both a null reference and a wrapper whose native font is gone have to take
// the quiet path.
TEST_F(TextBindingsTest, WithoutALiveFontNothingIsGeneratedOrLogged)
{
    TextRendering::Font& doomed = MakeLetterFont();
    // The wrapper is fetched while the font is alive, because it is looked up from the native
    // object.
    Api::Font* destroyed = WrapperOf<Api::Font>(doomed);
    DestroySingleObject(&doomed);
    // Guards the premise: if destruction left the cached pointer set, the loop would be testing a
    // live font.
    ASSERT_EQ(destroyed->m_CachedPtr, nullptr);
    LogCapture log;
    for (Api::Font* font : {static_cast<Api::Font*>(nullptr), destroyed})
    {
        Api::TextGenerator* generator = MakeGenerator();
        Api::TextGenerationSettings settings = TestGenerationSettings(font);
        // A size and best fit are requested because a font that is not dynamic warns about both.
        // The empty log shows that a missing font is recognised before those warnings.
        settings.fontSize = 14;
        settings.bestFit = true;
        EXPECT_FALSE(generator->PopulateAndReport(Text("a"), settings, nullptr));
        EXPECT_EQ(generator->lastError, Api::TextGenerationFault::NoFont);
        // A failed result is remembered like a good one: repeating the same text and settings
        // still answers false.
        EXPECT_FALSE(generator->Populate(Text("a"), settings)) << "the cached answer";
        EXPECT_FALSE(Record(generator).valid);
    }
    EXPECT_EQ(log.GetCount(), 0u);
}

TEST_F(TextBindingsTest, AGenerationFillsTheListsWithYUpRecords)
{
    Api::TextGenerator* generator = MakeGenerator();
    EXPECT_EQ(generator->get_characterCount(), 0) << "nothing generated after Init";
    EXPECT_EQ(generator->get_lineCount(), 0);
    // Starts at a value no population produces, so the later 0 proves that the call wrote it.
    uint32_t error = 99;
    ASSERT_TRUE(Populate(generator, "abc", *m_Letters, {}, error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(generator->get_characterCount(), 4) << "three letters and the virtual newline";
    EXPECT_EQ(generator->get_lineCount(), 1);

    auto* vertices = List<Api::UIVertex>::New(0);
    generator->GetVerticesInternal(reinterpret_cast<Managed::System::Object*>(vertices));
    // Three letters and the virtual newline make four quads of four vertices.
    ASSERT_EQ(vertices->_size, 16);
    EXPECT_EQ(vertices->get_Capacity(), 16) << "a short array is replaced by one of exactly the count";
    // Read after the first fill, so that the second fill at the end can be seen as exactly one
    // step.
    const int32_t version = vertices->_version;
    auto* characters = List<Api::UICharInfo>::New(50);
    generator->GetCharactersInternal(reinterpret_cast<Managed::System::Object*>(characters));
    ASSERT_EQ(characters->_size, 4);
    EXPECT_EQ(characters->get_Capacity(), 50) << "a long enough array is kept";
    auto* lines = List<Api::UILineInfo>::New(0);
    generator->GetLinesInternal(reinterpret_cast<Managed::System::Object*>(lines));
    ASSERT_EQ(lines->_size, 1);

    const Api::UICharInfo* info = reinterpret_cast<const Api::UICharInfo*>(characters->_items->elements);
    // The cursor moves by the letters' advance of 6, so the third letter starts at 12.
    EXPECT_EQ(info[0].cursorPosition.x, 0.0f);
    EXPECT_EQ(info[1].cursorPosition.x, 6.0f);
    EXPECT_EQ(info[2].cursorPosition.x, 12.0f);
    EXPECT_EQ(info[0].advance, 6.0f);
    const Api::UILineInfo& line = reinterpret_cast<const Api::UILineInfo*>(lines->_items->elements)[0];
    EXPECT_EQ(line.topY, 0.0f) << "the upper-left pivot is at the line's top";
    EXPECT_EQ(line.firstCharacterIndex, 0);
    const Api::UIVertex* quads = reinterpret_cast<const Api::UIVertex*>(vertices->_items->elements);
    for (int32_t corner = 0; corner < 4; ++corner)
        EXPECT_LE(quads[corner].position.y, 0.0f) << "the text hangs below the origin, y up";
    EXPECT_EQ(quads[0].normal.z, -1.0f);
    EXPECT_EQ(quads[0].color.a, 255);

    Api::Rect extents{};
    generator->INTERNAL_get_rectExtents(extents);
    EXPECT_EQ(extents.x, 0.0f);
    // The tolerance of EXPECT_FLOAT_EQ is four float steps, about 0.00006 at this size, so a plain
    // 200 would not match this value.
    EXPECT_FLOAT_EQ(extents.width, 200.0001f) << "the width limit";

    ASSERT_TRUE(Populate(generator, "", *m_Letters, {}, error));
    generator->GetVerticesInternal(reinterpret_cast<Managed::System::Object*>(vertices));
    // The list keeps its array of 16 and only its size drops to 4.
    EXPECT_EQ(vertices->_size, 4) << "an empty text keeps the virtual newline's quad";
    EXPECT_EQ(vertices->_version, version + 1);
}

// With updated extents the box shrinks to the text instead of keeping the requested 200. Four
// letters of 6 make it 24 wide, and the right pivot puts it from -24 to 0.
TEST_F(TextBindingsTest, UnlimitedWidthWithUpdatedExtentsPlacesByTheTextsWidth)
{
    Api::TextGenerator* generator = MakeGenerator();
    Request request;
    request.horizontalMode = 1;
    request.updateExtents = true;
    request.anchor = 2; // upper right
    request.pivotX = 1.0f;
    uint32_t error = 0;
    ASSERT_TRUE(Populate(generator, "abcd", *m_Letters, request, error));
    Api::Rect extents{};
    generator->INTERNAL_get_rectExtents(extents);
    EXPECT_EQ(extents.width, 24.0f) << "four letters of 6";
    const TextRendering::TextGenerationResult& record = Record(generator);
    EXPECT_EQ(record.characters[0].cursorPosition.x, -24.0f) << "right-aligned, ending at the right pivot";
    // Index 4 is the virtual newline, whose cursor stands at the end of the last letter.
    EXPECT_EQ(record.characters[4].cursorPosition.x, 0.0f);
}

// Without updated extents an unlimited axis still places the text in the box that was asked for. A
// width of 100 with its pivot in the middle runs from -50 to 50, and the text is 24 wide: it
// starts at -50 on the left, at -12 when centred and at 50 - 24 = 26 on the right.
TEST_F(TextBindingsTest, UnlimitedAxesWithoutUpdatedExtentsPlaceTheTextInTheGivenBox)
{
    Api::TextGenerator* generator = MakeGenerator();
    const struct
    {
        int32_t anchor;
        float firstX;
    } cases[] = {{0, -50.0f}, {1, -12.0f}, {2, 26.0f}}; // upper left, centre and right in a 100-wide box
    for (const auto& c : cases)
    {
        Request request;
        request.horizontalMode = 1;
        request.verticalMode = 1;
        request.anchor = c.anchor;
        request.width = 100.0f;
        request.height = 40.0f;
        request.pivotX = 0.5f;
        request.pivotY = 0.5f;
        uint32_t error = 0;
        ASSERT_TRUE(Populate(generator, "abcd", *m_Letters, request, error));
        Api::Rect extents{};
        generator->INTERNAL_get_rectExtents(extents);
        EXPECT_EQ(extents.width, 100.0f) << "anchor " << c.anchor;
        EXPECT_EQ(extents.height, 40.0f) << "anchor " << c.anchor;
        const TextRendering::TextGenerationResult& record = Record(generator);
        EXPECT_EQ(record.characters[0].cursorPosition.x, c.firstX) << "anchor " << c.anchor;
        // Only a loose bound: the first character must stay within one box height of the origin
        // vertically.
        EXPECT_LT(std::abs(record.characters[0].cursorPosition.y), 40.0f) << "anchor " << c.anchor;
    }
}

// The refusals are separate bits, so size 14 together with a style gives 1 + 2 = 3. Asking for the
// font's own size 10 is no override and gives 0. Text is generated in each of these cases.
TEST_F(TextBindingsTest, StaticFontsRefuseOverridesAndNoFontIsAnError)
{
    Api::TextGenerator* generator = MakeGenerator();
    const struct
    {
        int32_t size;
        int32_t style;
        uint32_t error;
    } cases[] = {{0, 0, 0u}, {10, 0, 0u}, {14, 0, 1u}, {0, 1, 2u}, {14, 2, 3u}};
    for (const auto& c : cases)
    {
        Request request;
        request.fontSize = c.size;
        request.style = c.style;
        uint32_t error = 0;
        EXPECT_TRUE(Populate(generator, "ab", *m_Letters, request, error));
        EXPECT_EQ(error, c.error) << "size " << c.size << " style " << c.style;
    }
    uint32_t error = 0;
    TextRendering::TextGenerationResult record;
    // Called directly, because the internal call raises on a null font before it gets this far.
    // The empty arguments are enough, since no layout takes place.
    TextRendering::PopulateTextGenerationResult(record, nullptr, {}, error);
    EXPECT_EQ(error, TextRendering::kTextWithoutFont);
    EXPECT_FALSE(record.valid);
}

// The box is made from measured widths and not from fixed numbers, so the expected size does not
// depend on the exact metrics of the installed face.
TEST_F(TextBindingsTest, BestFitFindsTheLargestSizeThatFits)
{
    TextRendering::Font& font = MakeDejaVuFont();
    Api::TextGenerator* generator = MakeGenerator();
    const char* text = "Unbreakable"; // a word broken inside does not fit
    // Measures the text's natural width: both axes are unlimited, so nothing wraps, and the
    // updated extents then report the text instead of the request.
    auto widthAt = [&](int32_t size)
    {
        Request request;
        request.fontSize = size;
        request.horizontalMode = 1;
        request.verticalMode = 1;
        request.updateExtents = true;
        uint32_t error = 0;
        EXPECT_TRUE(Populate(generator, text, font, request, error));
        Api::Rect extents{};
        generator->INTERNAL_get_rectExtents(extents);
        return extents.width;
    };
    const float at14 = widthAt(14);
    const float at15 = widthAt(15);
    // The midpoint used below separates the two sizes only if their widths differ, so the test
    // stops here otherwise.
    ASSERT_LT(at14, at15);

    const struct
    {
        int32_t size, minimum, maximum;
        int32_t expected;
    } cases[] = {
        {14, 10, 20, 14},
        {30, 10, 20, 14},
        {14, 16, 12, 16}, // the maximum below the minimum: the minimum
        {14, 12, 12, 12},
    };
    for (const auto& c : cases)
    {
        Request request;
        request.fontSize = c.size;
        request.bestFit = true;
        request.minimum = c.minimum;
        request.maximum = c.maximum;
        // Halfway between the two widths, size 14 still fits and size 15 no longer does.
        request.width = (at14 + at15) / 2.0f;
        // Far more height than one line needs, so the width alone limits the size.
        request.height = 1000.0f;
        uint32_t error = 0;
        EXPECT_TRUE(Populate(generator, text, font, request, error));
        EXPECT_EQ(Record(generator).fontSizeUsed, c.expected)
            << "size " << c.size << " in [" << c.minimum << ", " << c.maximum << "]";
    }
}

TEST_F(TextBindingsTest, GeneratorCallsRaiseOnMissingRecordsListsAndFonts)
{
    // The generator has its record here, so the exceptions that follow come from the null list and
    // not from "GetRef".
    Api::TextGenerator* generator = MakeGenerator();
    const std::pair<std::string, std::string> nullList{"ArgumentException", "The results list cannot be null"};
    EXPECT_EQ(Raised([&] { generator->GetVerticesInternal(nullptr); }), nullList);
    EXPECT_EQ(Raised([&] { generator->GetCharactersInternal(nullptr); }), nullList);
    EXPECT_EQ(Raised([&] { generator->GetLinesInternal(nullptr); }), nullList);

    Api::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t error = 0;
    // Spelled out instead of using the Populate helper, which takes the font by reference and
    // cannot pass a null one. Only the class of the exception is compared.
    EXPECT_EQ(Raised(
                  [&]
                  {
                      Api::TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(
                          generator, Text("a"), nullptr, white, 0, 1.0f, 1.0f, Api::FontStyle::Normal, false, false, 0,
                          0, 0, 0, false, Api::TextAnchor::UpperLeft, 10.0f, 10.0f, 0.0f, 0.0f, false, false, error);
                  })
                  .first,
              "NullReferenceException");

    // Dispose frees the record once; finalization after it finds nothing to free.
    generator->Dispose();
    // The managed side has cleared its field, which keeps the finalizer below from freeing the
    // record a second time.
    EXPECT_EQ(generator->nativeGenerator, nullptr);
    generator->Finalize();
    const std::pair<std::string, std::string> missing{"NullReferenceException", "GetRef"};
    EXPECT_EQ(Raised([&] { generator->get_characterCount(); }), missing);
    EXPECT_EQ(Raised([&] { generator->get_lineCount(); }), missing);
    // The font is alive, so the message can only come from the missing record.
    EXPECT_EQ(Raised([&] { Populate(generator, "a", *m_Letters, {}, error); }), missing);
    // A null generator has to give the same class and text as a disposed one.
    EXPECT_EQ(Raised(
                  [&]
                  {
                      Api::TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(
                          nullptr, Text("a"), WrapperOf<Api::Font>(*m_Letters), white, 0, 1.0f, 1.0f,
                          Api::FontStyle::Normal, false, false, 0, 0, 0, 0, false, Api::TextAnchor::UpperLeft, 10.0f,
                          10.0f, 0.0f, 0.0f, false, false, error);
                  }),
              missing);
}

// The first half follows a font made from script, the second reads a font that the engine side
// made.
TEST_F(TextBindingsTest, FontCallsReadTheEngineFont)
{
    // Allocated without running a constructor, so the internal call alone does the binding.
    auto* created = reinterpret_cast<Api::Font*>(torvic_object_new(TorvicClassOf<Api::Font>()));
    Api::Font::Internal_CreateFont(created, Text("Made"));
    auto* native =
        static_cast<TextRendering::Font*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(created)));
    ASSERT_NE(native, nullptr);
    // The call made this font, not the fixture's own helpers, so its ID is added by hand.
    m_Made.push_back(native->GetInstanceID());
    EXPECT_STREQ(native->GetName(), "Made");
    // The link has to hold in both directions: wrapper to native object above, native object to
    // wrapper here.
    EXPECT_EQ(ScriptingWrapperForObject(native), reinterpret_cast<ScriptingObjectPtr>(created));
    EXPECT_FALSE(created->get_dynamic());
    // A new font has no default material, and an empty reference must arrive as null and not as an
    // error.
    EXPECT_EQ(created->get_material(), nullptr);

    auto* letters = WrapperOf<Api::Font>(*m_Letters);
    // The letter font has the lower-case letter but not the capital, so the lookup is seen to tell
    // cases apart.
    EXPECT_TRUE(letters->HasCharacter(u'q'));
    EXPECT_FALSE(letters->HasCharacter(u'Q'));
    EXPECT_EQ(letters->get_fontSize(), 10);
    Material& material = Produce<Material>();
    material.Reset();
    m_Letters->SetDefaultMaterial(material.GetInstanceID());
    EXPECT_EQ(letters->get_material(), WrapperOf<Api::Material>(material));
    EXPECT_TRUE(WrapperOf<Api::Font>(MakeDejaVuFont())->get_dynamic());
}

// Imitates a missing class by taking the factory out of the shared type record for the length of
// one call.
TEST_F(TextBindingsTest, CreatingAFontWithoutItsClassRegisteredRaisesAndBindsNothing)
{
    // The class as a player without the text-rendering module's classes has it: no factory.
    auto* type = const_cast<RuntimeType*>(TextRendering::Font::GetClassType());
    const RuntimeType::Factory factory = type->factory;
    type->factory = nullptr;
    auto* created = reinterpret_cast<Api::Font*>(torvic_object_new(TorvicClassOf<Api::Font>()));
    const std::pair<std::string, std::string> raised =
        Raised([&] { Api::Font::Internal_CreateFont(created, Text("Made")); });
    // Put back before anything is checked, since the record is shared with later tests. Raised
    // catches the managed exception, so this line is reached although the call raises.
    type->factory = factory;
    EXPECT_EQ(raised, std::make_pair(std::string("InvalidOperationException"),
                                     std::string("Could not create the font: the class Font is not registered.")));
    // The raise comes before the wrapper is connected, so the managed object must not point to
    // anything.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(created)), nullptr);
}

// Sets values through the managed wrapper and reads the colour back both through the wrapper and
// from the native component.
TEST_F(TextBindingsTest, TextMeshCallsReachTheComponent)
{
    TextMesh& mesh = Produce<TextMesh>();
    mesh.Reset();
    auto* wrapper = WrapperOf<Api::TextMesh>(mesh);
    wrapper->set_font(WrapperOf<Api::Font>(*m_Letters));
    EXPECT_EQ(wrapper->get_font(), WrapperOf<Api::Font>(*m_Letters));
    wrapper->set_text(Text("abc"));
    wrapper->set_fontSize(12);
    wrapper->set_anchor(Api::TextAnchor::LowerRight);
    // The channels cover both ends and two values between steps: 0.5 * 255 = 127.5 becomes 128 and
    // 0.25 * 255 = 63.75 becomes 64.
    Api::Color colour{0.5f, 0.0f, 1.0f, 0.25f};
    wrapper->INTERNAL_set_color(colour);
    Api::Color read{};
    wrapper->INTERNAL_get_color(read);
    EXPECT_EQ(read.r, 128 / 255.0f) << "stored in 8 bits";
    EXPECT_EQ(read.b, 1.0f);
    EXPECT_EQ(read.a, 64 / 255.0f);
    EXPECT_EQ(mesh.GetColor(), ColorRGBA32(128, 0, 255, 64));

    // Never connected to a native component, so its cached pointer is null just like that of a
    // destroyed one.
    auto* destroyed = reinterpret_cast<Api::TextMesh*>(torvic_object_new(TorvicClassOf<Api::TextMesh>()));
    EXPECT_EQ(Raised([&] { destroyed->set_fontSize(3); }).first, "NullReferenceException");
}
} // namespace
