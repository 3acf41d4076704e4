// The stencil material cache over real materials of shaders with and without the UI stencil
// properties, on a recording device.
#include "Managed/UI/UIStencilTestFixture.h"
#include "Runtime/Shaders/ShaderAsset/ShaderTestBuilders.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace UIStencilMaterialCacheTests
{
namespace Api = Managed::VorunEngine;
namespace Stencil = Api::UI;
using Api::UI::StencilMaterialCache;

class StencilMaterialCacheTest : public StencilTest
{
  protected:
    // The request of a graphic inside a single mask: it draws where stencil bit 0 is set
    // (reference 1, read mask 1, Equal) and leaves the stencil alone (Keep, write mask 0). It
    // equals the first case of the table below, which the sharing checks rely on.
    static Api::Material* InsideOneMask(Api::Material* base)
    {
        return StencilMaterialCache::Acquire(base, 1, Stencil::kStencilKeep, Stencil::kCompareEqual, 15, 1, 0);
    }
};

// Runs in two stages over one base material: four different requests must give four entries, then
// repeats of the first request must move only its reference count.
TEST_F(StencilMaterialCacheTest, ACopyCarriesItsSettingsAndEqualSettingsShareIt)
{
    Api::Material* base = StencilMaterial();
    // The expected alphaClip follows from the other columns: the first row keeps the stencil and
    // writes nothing, so it is off; the other three use Zero or Replace with a non-zero write
    // mask, so it is on.
    const struct
    {
        const char* what;
        int32_t ref, op, compare, colorMask, readMask, writeMask;
        bool alphaClip;
    } cases[] = {
        {"a graphic in one mask", 1, Stencil::kStencilKeep, Stencil::kCompareEqual, 15, 1, 0, false},
        {"a mask at depth 0", 1, Stencil::kStencilReplace, Stencil::kCompareAlways, 15, 255, 255, true},
        {"its pop material", 1, Stencil::kStencilZero, Stencil::kCompareAlways, 0, 255, 255, true},
        {"a hidden mask graphic at depth 2", 7, Stencil::kStencilReplace, Stencil::kCompareEqual, 0, 3, 7, true},
    };
    for (const auto& c : cases)
    {
        Api::Material* copy =
            StencilMaterialCache::Acquire(base, c.ref, c.op, c.compare, c.colorMask, c.readMask, c.writeMask);
        // An assertion that ends the test, since the reads below would otherwise look at the base
        // material.
        ASSERT_NE(copy, base) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kStencilRefProperty), c.ref) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kStencilOpProperty), c.op) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kStencilCompareProperty), c.compare) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kStencilReadMaskProperty), c.readMask) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kStencilWriteMaskProperty), c.writeMask) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kColorWriteMaskProperty), c.colorMask) << c.what;
        EXPECT_EQ(Value(copy, Stencil::kUseAlphaClipProperty), c.alphaClip ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(NativeOf(copy).IsKeywordEnabled(Stencil::kAlphaClipKeyword), c.alphaClip) << c.what;
        EXPECT_EQ(NativeOf(copy).GetHideFlags(), 61) << c.what;
    }
    // The rows differ in at least one setting each, so none of them shares an entry.
    EXPECT_EQ(Entries(), 4);

    Api::Material* first = InsideOneMask(base);
    EXPECT_EQ(InsideOneMask(base), first) << "the same settings share one copy";
    EXPECT_EQ(Entries(), 4);
    // Item 0 came from the first row of the table: one reference from the loop and two from the
    // calls above make 3.
    EXPECT_EQ(StencilMaterialCache::entries->get_Item(0)->refCount, 3);
    // Two of the three references go back, which leaves the count at 1 and the entry in place.
    for (int32_t i = 0; i < 2; ++i)
        StencilMaterialCache::Release(first);
    EXPECT_EQ(Entries(), 4);
    StencilMaterialCache::Release(first);
    EXPECT_EQ(Entries(), 3) << "the last release removes the entry";
    EXPECT_NE(InsideOneMask(base), base);
    EXPECT_EQ(Entries(), 4) << "and the next acquire makes a new copy";
    // Releasing null returns at once. The copies still held at this point are left to TearDown,
    // which releases them all.
    StencilMaterialCache::Release(nullptr);
}

TEST_F(StencilMaterialCacheTest, NoStencilWorkOrNoStencilPropertiesGiveTheBaseItself)
{
    // Built without the alpha-clip property, so the hidden copy below also covers the branch that
    // skips setting it.
    Api::Material* base = StencilMaterial(false);
    // Reference 0 with colour mask 15 leaves before the property check and the search.
    EXPECT_EQ(StencilMaterialCache::Acquire(base, 0, Stencil::kStencilKeep, Stencil::kCompareAlways, 15), base);
    EXPECT_EQ(InsideOneMask(nullptr), nullptr);
    Api::Material* hidden = StencilMaterialCache::Acquire(base, 0, Stencil::kStencilKeep, Stencil::kCompareAlways, 0);
    EXPECT_NE(hidden, base) << "a colour mask of 0 alone needs a copy";
    // The copy must not gain a property that its shader does not declare.
    EXPECT_FALSE(NativeOf(hidden).HasProperty(ShaderTest::Name(Stencil::kUseAlphaClipProperty)));

    // Has the first two of the six required properties, so the check passes the reference and the
    // operation and stops at the compare property, the one the warning must name.
    Api::Material* plain = MaterialWith("Plain", {Stencil::kStencilRefProperty, Stencil::kStencilOpProperty});
    LogCapture log;
    EXPECT_EQ(InsideOneMask(plain), plain);
    // Asserted rather than expected, because the checks below index entry 0.
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeWarning);
    EXPECT_NE(log.GetEntries()[0].message.find(Stencil::kStencilCompareProperty), std::string::npos)
        << "the first missing property is named: " << log.GetEntries()[0].message;
    EXPECT_NE(log.GetEntries()[0].message.find("Plain"), std::string::npos);
}
} // namespace UIStencilMaterialCacheTests
