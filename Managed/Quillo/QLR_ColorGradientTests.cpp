// The colour-gradient asset's corner colours as each constructor leaves them.
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include <gtest/gtest.h>

namespace QLR_ColorGradientTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

// Compares all four corners channel by channel, so one wrong component is reported with its corner
// number.
class QLR_ColorGradientTest : public QuilloTest
{
  protected:
    static void ExpectCorners(const QLR_ColorGradient* gradient, std::initializer_list<Api::Color> corners)
    {
        // The order matches the four-colour constructor's parameters, so corner 2 in a failure
        // message is the bottom left. The expected list may hold at most four colours.
        const Api::Color* actual[] = {&gradient->topLeft, &gradient->topRight, &gradient->bottomLeft,
                                      &gradient->bottomRight};
        int32_t i = 0;
        for (const Api::Color& expected : corners)
        {
            EXPECT_EQ(actual[i]->r, expected.r) << "corner " << i;
            EXPECT_EQ(actual[i]->g, expected.g) << "corner " << i;
            EXPECT_EQ(actual[i]->b, expected.b) << "corner " << i;
            EXPECT_EQ(actual[i]->a, expected.a) << "corner " << i;
            ++i;
        }
    }
};

TEST_F(QLR_ColorGradientTest, EachConstructorSetsTheFourCorners)
{
    const Api::Color white{1, 1, 1, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, clear{0, 0, 0, 0};
    // No constructor is called here by the test: white corners show that making the asset runs the
    // one without colours.
    ExpectCorners(NewAsset<QLR_ColorGradient>("Made by the engine"), {white, white, white, white});

    auto* gradient = NewAsset<QLR_ColorGradient>("Constructed");
    gradient->Construct(red);
    ExpectCorners(gradient, {red, red, red, red});
    // Four different colours reveal two swapped corners, which equal ones would hide.
    gradient->Construct(red, green, blue, clear);
    ExpectCorners(gradient, {red, green, blue, clear});
    // Run after the mixed colours, so white must really be written again.
    gradient->Construct();
    ExpectCorners(gradient, {white, white, white, white});
}
} // namespace QLR_ColorGradientTests
