/*
 * Tests the small value records, and with them a few descriptive attributes and the playable
 * handles. The engine's name hash is replaced by a function that returns the text's length, so
 * expected ids can be worked out by hand. Values are boxed where a test has to go through the
 * managed Equals, GetHashCode and ToString.
 */
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleExperimentalPlayables.h"
#include "Managed/EngineApi/core/CoreModuleSmallValues.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

namespace CoreModuleSmallValuesTests
{
using namespace Managed::VorunEngine;
using CoreModuleValueTests::Box;
using CoreModuleValueTests::BoxedEquals;
using CoreModuleValueTests::BoxedHash;
using CoreModuleValueTests::BoxedText;

// Stands in for the engine's name hash: the text's length (0 for null and empty).
void NameLengthAsId(TorvicString* name, PropertyName& result) { result.id = name != nullptr ? name->length : 0; }

class SmallValuesTest : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The runtime comes first, since the internal call is registered with it; both are in
        // place before the first test of the suite hashes a name.
        EnsureTestScriptingRuntime();
        // The registered name has no parameter list, while PropertyNameFromString_Injected asks
        // with one; the tests rely on the lookup matching the two.
        torvic_add_internal_call("VorunEngine.PropertyNameUtils::PropertyNameFromString_Injected",
                                 reinterpret_cast<const void*>(&NameLengthAsId));
    }
};

TEST_F(SmallValuesTest, PropertyNamesAreEqualByIdAndOnlyToOtherPropertyNames)
{
    // Starting from -1 proves that the constructor wrote the 0 and did not merely leave it there.
    PropertyName fromNull{-1};
    fromNull.ConstructFromName(nullptr);
    const PropertyName fromEmpty = PropertyName::op_Implicit(torvic_string_empty());
    const PropertyName fromZero = PropertyName::op_Implicit(0);
    EXPECT_EQ(fromNull.id, 0);
    EXPECT_TRUE(PropertyName::op_Equality(fromNull, fromEmpty));
    EXPECT_TRUE(PropertyName::op_Equality(fromEmpty, fromZero));

    const PropertyName five = PropertyName::op_Implicit(torvic_string_new_utf8("Speed", 5));
    int32_t boxedFive = 5;
    const struct
    {
        const char* what;
        Managed::System::Object* other;
        bool equal;
    } cases[] = {
        {"a property name of the same id", Box(PropertyName{5}), true},
        {"another id", Box(PropertyName{6}), false},
        {"a boxed integer of the same value",
         reinterpret_cast<Managed::System::Object*>(torvic_value_box(TorvicClassOf<int32_t>(), &boxedFive)), false},
        {"null", nullptr, false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(BoxedEquals(five, test.other), test.equal) << test.what;
    EXPECT_EQ(BoxedHash(five), 5);
    // The id is signed, and its text keeps the minus sign.
    EXPECT_EQ(BoxedText(PropertyName{-12}), "-12");
}

TEST_F(SmallValuesTest, LayerMasksConvertBothWaysAndKeyframesReadTheirValue)
{
    // The inner call turns the integer into a mask and the outer one turns it back; a negative
    // value shows that all bits survive.
    EXPECT_EQ(LayerMask::op_Implicit(LayerMask::op_Implicit(-5)), -5);
    Keyframe key{};
    key.Construct(1.0f, 2.5f);
    EXPECT_EQ(key.get_value(), 2.5f);
    EXPECT_EQ(key.inWeight, 0.0f);
    EXPECT_EQ(key.outWeight, 0.0f);
}

TEST_F(SmallValuesTest, DescriptiveAttributesKeepTheirArguments)
{
    auto* menu = reinterpret_cast<ComponentMenuAttribute*>(torvic_object_new(TorvicClassOf<ComponentMenuAttribute>()));
    // A nonzero order is planted first, so the 0 expected below must come from the constructor
    // without an order argument.
    menu->menuOrder = 7;
    menu->Construct(torvic_string_new_utf8("Event/Event System", 18));
    EXPECT_EQ(menu->menuOrder, 0);
    menu->Construct(torvic_string_new_utf8("UI/Button", 9), 30);
    EXPECT_EQ(menu->menuOrder, 30);
    auto* lines =
        reinterpret_cast<InspectorMultilineAttribute*>(torvic_object_new(TorvicClassOf<InspectorMultilineAttribute>()));
    lines->Construct(3, 10);
    EXPECT_EQ(lines->maximumLines, 10);
    EXPECT_TRUE(torvic_class_is_subclass_of(TorvicClassOf<InspectorTooltipAttribute>(),
                                            TorvicClassOf<InspectorFieldAttribute>(), false));
}

TEST_F(SmallValuesTest, ExperimentalPlayablesCompareTheirHandles)
{
    // An arbitrary non-null address serves as the node, since the test compares handles and has no
    // real playable behind them.
    void* node = reinterpret_cast<void*>(0x40);
    Experimental::Playables::CameraPlayable camera{{{node, 2}}};
    EXPECT_TRUE(camera.Equals({{{node, 2}}}));
    // The node is the same and only the version differs, 3 against 2, which is enough to make the
    // handles unequal.
    EXPECT_FALSE(camera.Equals({{{node, 3}}}));
    EXPECT_EQ(camera.GetHandle().m_Version, 2u);
}
} // namespace CoreModuleSmallValuesTests
