// The colour picker's arithmetic and model without a scene: the HSV conversions both ways, the
// model's setters keeping both forms in step with one notification per change, and the hex texts.
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/HexColourInput.h"
#include "Samples/Demo/Scripts/HsvColorModel.h"
#include "Samples/Demo/Scripts/HsvMath.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Managed::ColorPickerTests
{
// One list shared by the whole test program. It is a function-local static, so it is built on
// first use, and it keeps its entries until someone clears it: the fixture does so before each
// test, and tests clear it again between steps.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// Listener side of the model tests. Both methods append to the same list, so a comparison checks
// the order between the two events as well as their number. They are static, so a delegate bound
// to them needs no target object.
struct ModelRecorder : System::Object
{
    static void Color(VorunEngine::Color c)
    {
        // std::to_string prints a float with six decimals, which fixes the form of the expected
        // texts: a hue of 1/6 is compared as 0.166667.
        Heard().push_back("colour " + std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) +
                          " " + std::to_string(c.a));
    }
    static void Hsv(float h, float s, float v)
    {
        Heard().push_back("hsv " + std::to_string(h) + " " + std::to_string(s) + " " + std::to_string(v));
    }
};

// Registers the recorder's two methods with the scripting runtime; the fixture then picks them
// through TorvicMethodOf to fill its delegates.
TORVIC_CLASS("ColorPickerTests.dll", ModelRecorder, System::Object, "ColorPickerTests", "ModelRecorder",
             kTorvicTypePublic)
{
    Method<&ModelRecorder::Color>("Color");
    Method<&ModelRecorder::Hsv>("Hsv");
}
} // namespace Managed::ColorPickerTests

namespace
{
using namespace Managed::Demo;
using Managed::ColorPickerTests::Heard;
using Managed::ColorPickerTests::ModelRecorder;
using Managed::VorunEngine::Color;
using Managed::VorunEngine::Color32;
using Managed::VorunEngine::AR::NewObject;
using Managed::VorunEngine::AR::ScriptText;

TEST(HsvMath, BytesConvertToHueSaturationAndValueWithTheHueInItsTurn)
{
    EnsureTestScriptingRuntime();
    // Hues here are degrees, not the model's fractions of a turn. The rows take black, the six
    // full colours, a hue just below the full turn, a grey and a tie. For 200, 100, 200 the
    // saturation is (200 - 100) / 200 = 0.5 and the hue 60 * (100 - 200) / 100 = -60, which the
    // wrap turns into 300.
    const struct
    {
        int r, g, b;
        double hue, saturation, value;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {255, 0, 0, 0, 1, 1},
        {255, 255, 0, 60, 1, 1},
        {0, 255, 0, 120, 1, 1},
        {0, 255, 255, 180, 1, 1},
        {0, 0, 255, 240, 1, 1},
        {255, 0, 255, 300, 1, 1},
        {255, 0, 1, 360.0 - 60.0 / 255.0, 1, 1},
        {128, 128, 128, 0, 0, 128.0 / 255.0},
        // Red and blue tie: red's rule.
        {200, 100, 200, 300, 0.5, 200.0 / 255.0},
    };
    for (const auto& c : cases)
    {
        const HsvTriple hsv = HsvMath::RgbToHsvBytes(c.r, c.g, c.b);
        EXPECT_NEAR(hsv.hue, c.hue, 1e-9) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsv.saturation, c.saturation, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsv.value, c.value, 1e-12) << c.r << " " << c.g << " " << c.b;
    }
    // Channels are truncated, not rounded: 0.999 of 255 is 254.
    EXPECT_DOUBLE_EQ(HsvMath::RgbToHsv(0.999f, 0.0f, 0.0f).value, 254.0 / 255.0);
    // A channel that is not a number, or past the integers, cuts as compiled code cuts it: to the
    // smallest Int32, below every other channel.
    for (const float wild : {std::nanf(""), 1e30f})
    {
        // With red at the smallest integer the largest channel is one of the zeros, so the
        // conversion leaves by its black case. That is why value and saturation can be compared
        // exactly.
        const HsvTriple hsv = HsvMath::RgbToHsv(wild, 0.0f, 0.0f);
        EXPECT_EQ(hsv.value, 0.0) << wild;
        EXPECT_EQ(hsv.saturation, 0.0) << wild;
    }
}

TEST(HsvMath, HueSectorsGiveTheirColoursAndAFullTurnIsRed)
{
    EnsureTestScriptingRuntime();
    // The first seven rows sit on sector borders, where the fraction is 0. Hue 30 lies halfway
    // through the first sector, so green is 0.5. The row with saturation 0 gives grey whatever its
    // hue.
    const struct
    {
        double hue, s, v;
        Color expected;
    } cases[] = {
        {0, 1, 1, {1, 0, 0, 0.5f}},
        {60, 1, 1, {1, 1, 0, 0.5f}},
        {120, 1, 1, {0, 1, 0, 0.5f}},
        {180, 1, 1, {0, 1, 1, 0.5f}},
        {240, 1, 1, {0, 0, 1, 0.5f}},
        {300, 1, 1, {1, 0, 1, 0.5f}},
        {360, 1, 1, {1, 0, 0, 0.5f}},
        {30, 1, 1, {1, 0.5f, 0, 0.5f}},
        {90, 0.5, 0.8, {0.6f, 0.8f, 0.4f, 0.5f}},
        {200, 0, 0.25, {0.25f, 0.25f, 0.25f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        const Color rgb = HsvMath::HsvToRgb(c.hue, c.s, c.v, 0.5f);
        // The channels come from double arithmetic narrowed to float, hence the tolerance; alpha
        // is handed through untouched and must match exactly.
        EXPECT_NEAR(rgb.r, c.expected.r, 1e-6) << c.hue;
        EXPECT_NEAR(rgb.g, c.expected.g, 1e-6) << c.hue;
        EXPECT_NEAR(rgb.b, c.expected.b, 1e-6) << c.hue;
        EXPECT_EQ(rgb.a, 0.5f) << c.hue;
    }
    // A hue that is not a number, or past the integers in sectors, falls in the last sector's
    // colours: its sector cuts to the smallest Int32, as compiled code cuts it.
    for (const double wild : {std::nan(""), 1e12})
    {
        // Repeats the fraction HsvToRgb works out when the sector is the smallest Int32. For 1e12
        // it is about 1.9e10 rather than something below 1, so the expected blue is a large
        // negative number.
        const double f = wild / 60.0 - INT32_MIN;
        const Color rgb = HsvMath::HsvToRgb(wild, 1.0, 1.0, 0.5f);
        EXPECT_EQ(rgb.r, 1.0f) << wild;
        EXPECT_EQ(rgb.g, 0.0f) << wild;
        // At full saturation and value, red is v and green is p, and neither uses the fraction.
        // Only blue, which is q, carries a hue that is not a number into the result.
        EXPECT_EQ(std::isnan(rgb.b), std::isnan(wild)) << wild;
        if (!std::isnan(wild))
        {
            EXPECT_EQ(rgb.b, static_cast<float>(1.0 - f));
        }
    }
    HsvTriple hsv{};
    // A quarter turn is exact in binary, so 0.25 * 360 gives 90 with no rounding and reads back
    // unchanged.
    hsv.set_NormalizedHue(0.25f);
    EXPECT_DOUBLE_EQ(hsv.hue, 90.0);
    EXPECT_FLOAT_EQ(hsv.get_NormalizedHue(), 0.25f);
}

class HsvColorModelTest : public ::testing::Test
{
  protected:
    // Builds a fresh model for each test with one recorder on each event. The runtime has to be up
    // before the first managed object is made, and the list is emptied so that nothing from an
    // earlier test is counted.
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        Heard().clear();
        m_Model = NewObject<HsvColorModel>();
        m_Model->Construct();
        using ColorCallback = Managed::VorunEngine::Events::ListenerDelegateOf<Color>;
        using HsvCallback = Managed::VorunEngine::Events::ListenerDelegateOf<float, float, float>;
        auto* onColor = NewObject<ColorCallback>();
        onColor->method = TorvicMethodOf<&ModelRecorder::Color>();
        auto* onHsv = NewObject<HsvCallback>();
        onHsv->method = TorvicMethodOf<&ModelRecorder::Hsv>();
        m_Model->ColorChanged->AddListener(onColor);
        m_Model->HsvChanged->AddListener(onHsv);
    }
    HsvColorModel* m_Model = nullptr;
};

TEST_F(HsvColorModelTest, EachChangeNotifiesOnceColourFirstAndAnUnchangedValueNotAtAll)
{
    // Yellow has a hue of 60 degrees, 60 / 360 = 0.166667 of a turn. The second, equal assignment
    // must stay silent, so exactly one pair of entries is expected.
    m_Model->set_Color({1.0f, 1.0f, 0.0f, 1.0f});
    m_Model->set_Color({1.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"colour 1.000000 1.000000 0.000000 1.000000",
                                                 "hsv 0.166667 1.000000 1.000000"}));
    Heard().clear();
    // Alpha is no part of HSV, yet changing it still raises both events, the second with the same
    // three values as before. The repeated alpha and the blue that is already 0 add nothing.
    m_Model->set_alpha(0.5f);
    m_Model->set_alpha(0.5f);
    m_Model->set_blue(0.0f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"colour 1.000000 1.000000 0.000000 0.500000",
                                                 "hsv 0.166667 1.000000 1.000000"}));
}

TEST_F(HsvColorModelTest, ChannelsAssignedByNumberKeepBothFormsInStep)
{
    // Value and saturation go first so that the hue has a colour to act on: at saturation 0 each
    // hue gives the same grey. A third of a turn is then 120 degrees, full green. The float 1/3 is
    // not exact, hence the tolerances.
    m_Model->AssignValue(ColorChannel::Value, 1.0f);
    m_Model->AssignValue(ColorChannel::Saturation, 1.0f);
    m_Model->AssignValue(ColorChannel::Hue, 1.0f / 3.0f);
    EXPECT_NEAR(m_Model->red, 0.0f, 1e-6);
    EXPECT_NEAR(m_Model->green, 1.0f, 1e-6);
    EXPECT_NEAR(m_Model->blue, 0.0f, 1e-6);
    // A full turn converts as hue 360, the same colour as hue 0.
    m_Model->AssignValue(ColorChannel::Hue, 1.0f);
    EXPECT_EQ(m_Model->red, 1.0f);
    EXPECT_EQ(m_Model->green, 0.0f);
    m_Model->AssignValue(ColorChannel::Hue, 0.0f);
    EXPECT_EQ(m_Model->red, 1.0f);
    EXPECT_EQ(m_Model->green, 0.0f);

    // Red keeps the 0.999 it was given, while the HSV side is worked out from the truncated byte
    // 254. The two forms agree only to within one step of 255.
    m_Model->AssignValue(ColorChannel::Red, 0.999f);
    EXPECT_FLOAT_EQ(m_Model->GetValue(ColorChannel::Value), 254.0f / 255.0f);
    EXPECT_FLOAT_EQ(m_Model->GetValue(ColorChannel::Red), 0.999f);
    // A red past the integers cuts as compiled code cuts it, below every other channel.
    m_Model->AssignValue(ColorChannel::Green, 0.0f);
    // Green and blue have to be 0 here, because the value is taken from the largest channel and
    // either of them would otherwise supply it.
    m_Model->AssignValue(ColorChannel::Blue, 0.0f);
    m_Model->AssignValue(ColorChannel::Red, 1e30f);
    EXPECT_EQ(m_Model->GetValue(ColorChannel::Value), 0.0f);

    Heard().clear();
    // 7 is the first number past Value. Writing to it is ignored without a notification, whereas
    // reading it throws, since there is no result to return.
    m_Model->AssignValue(static_cast<ColorChannel>(7), 0.5f);
    EXPECT_TRUE(Heard().empty());
    EXPECT_THROW(m_Model->GetValue(static_cast<ColorChannel>(7)), TorvicManagedException);
}

TEST(HexColourInput, TextsParseIntoColoursOrAreRefused)
{
    EnsureTestScriptingRuntime();
    // Three or four digits are doubled, so f0a8 reads as ff, 00, aa, 88, or 255, 0, 170, 136.
    // Texts without alpha digits get 255. At most one leading # is accepted, and spaces, line ends
    // and signs are refused rather than skipped.
    const struct
    {
        const char* text;
        bool parsed;
        Color32 color;
    } cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"ff800040", true, {255, 128, 0, 64}},
        {"#ff800040", true, {255, 128, 0, 64}},
        {"f0a8", true, {255, 0, 170, 136}},
        {"#abc", true, {170, 187, 204, 255}},
        {"", false, {0, 0, 0, 0}},
        {"#", false, {0, 0, 0, 0}},
        {"#12345", false, {0, 0, 0, 0}},
        {"#1234567", false, {0, 0, 0, 0}},
        {"#GG0000", false, {0, 0, 0, 0}},
        {"##FF0000", false, {0, 0, 0, 0}},
        {" FF0000", false, {0, 0, 0, 0}},
        {"FF0000\n", false, {0, 0, 0, 0}},
        {"-F0000", false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // Filled with values no row expects, so a refused text passes only if the parser really
        // overwrites the colour with zeros.
        Color32 color{1, 2, 3, 4};
        EXPECT_EQ(HexColourInput::TryParseHex(ScriptText(c.text), color), c.parsed) << c.text;
        EXPECT_EQ(std::memcmp(&color, &c.color, sizeof color), 0) << c.text;
    }
    Color32 color{1, 2, 3, 4};
    // A null text is refused like a malformed one; the colour it leaves is not checked.
    EXPECT_FALSE(HexColourInput::TryParseHex(nullptr, color));
}

TEST(HexColourInput, WrittenTextsReadBack)
{
    EnsureTestScriptingRuntime();
    auto* input = NewObject<HexColourInput>();
    for (bool alpha : {false, true})
    {
        input->includeAlpha = alpha;
        // The bytes are 12, AB, FE and 07 in hex: digits, letters and a leading zero that must
        // survive writing. Without alpha the 7 is left out of the text and reads back as 255.
        const Color32 color{18, 171, 254, 7};
        Color32 read{};
        // Stops the test on failure, because the comparisons below would only describe a colour
        // that was never read.
        ASSERT_TRUE(HexColourInput::TryParseHex(input->ToHex(color), read)) << alpha;
        EXPECT_EQ(read.r, 18);
        EXPECT_EQ(read.g, 171);
        EXPECT_EQ(read.b, 254);
        EXPECT_EQ(read.a, alpha ? 7 : 255);
    }
}
} // namespace
