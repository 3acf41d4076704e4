/*
 * Checks the typed templates laid over untyped engine calls: built-in resource loads, array
 * conversion, attribute lookup and byte deserialization, each of which must hand back the
 * requested type or raise a managed exception. Two attribute-bearing script classes are registered
 * first, so that a lookup can be followed from a derived class to its base. The suite setup starts
 * the runtime, installs the native load and makes the texture and material which that load
 * returns. Expected failures go through ThrownClass, which turns a raised exception into its class
 * name for comparison.
 */
#include "Managed/EngineApi/core/CoreModuleGUIObjectStack.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleObjectBytesSerialization.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleResources.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace Managed::TypedHelperTests
{
// A managed attribute with one plain field, so a test can tell that the registered initializer ran
// and not just that an object was found.
struct OrderAttribute : System::Attribute
{
    int32_t order;
};

struct BaseScript : System::Object
{
};

// Inherits its attribute from BaseScript.
struct DerivedScript : BaseScript
{
};

TORVIC_CLASS("TypedHelperTests.dll", OrderAttribute, System::Attribute, "TypedHelperTests", "OrderAttribute",
             kTorvicTypePublic)
{
    Field("order", &OrderAttribute::order);
}

TORVIC_CLASS("TypedHelperTests.dll", BaseScript, System::Object, "TypedHelperTests", "BaseScript", kTorvicTypePublic)
{
    // The initializer gives the attribute its value; the 5 read back through DerivedScript can
    // only come from here.
    Attribute<OrderAttribute>([](OrderAttribute* attribute) { attribute->order = 5; });
}

// The body stays empty on purpose of the inheritance test: with an attribute of its own,
// DerivedScript would no longer show that the lookup climbs to BaseScript.
TORVIC_CLASS("TypedHelperTests.dll", DerivedScript, BaseScript, "TypedHelperTests", "DerivedScript", kTorvicTypePublic)
{
}
} // namespace Managed::TypedHelperTests

namespace CoreModuleTypedHelpersTests
{
using namespace Managed::VorunEngine;
using CoreModuleValueTests::ThrownClass;
using Managed::ObjectBytesSerialization;

// The engine's side of the built-in loads: a texture for "texture", a material for "material",
// else null. (Other tests of this executable own the plain load and the JSON call.)
Object* g_Texture = nullptr;
Object* g_Material = nullptr;
// The requested type is ignored, so asking for a Texture under "material" really returns a
// Material and leaves the type check to the managed wrapper.
Object* BuiltinNative(Managed::System::Type*, TorvicString* path)
{
    const std::string name = TorvicStringToUtf8(path);
    return name == "texture" ? g_Texture : name == "material" ? g_Material : nullptr;
}

class TypedHelpersTest : public testing::Test
{
  protected:
    // Runs once for the suite. The runtime must be up before a class is resolved or an object
    // made, and both objects must exist before a test loads them.
    static void SetUpTestSuite()
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Resources::GetBuiltinResource",
                                 reinterpret_cast<const void*>(&BuiltinNative));
        g_Texture = reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Texture2D>()));
        g_Material = reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Material>()));
    }
    // The length counts bytes without the terminator, so it also suits multi-byte UTF-8 text.
    static TorvicString* Text(const char* s) { return torvic_string_new_utf8(s, std::char_traits<char>::length(s)); }
};

TEST_F(TypedHelpersTest, TypedLoadsCastTheirResult)
{
    EXPECT_EQ(Resources::GetBuiltinResource<Texture>(Text("texture")), g_Texture) << "a derived class is a T";
    // A load that finds nothing returns null, and null passes the cast instead of raising.
    EXPECT_EQ(Resources::GetBuiltinResource<Texture>(Text("missing")), nullptr);
    // The native call succeeds here; the exception comes from casting its Material to Texture.
    EXPECT_EQ(ThrownClass([] { Resources::GetBuiltinResource<Texture>(Text("material")); }), "InvalidCastException");
}

TEST_F(TypedHelpersTest, ConvertingKeepsNullsAndANullArrayStaysNull)
{
    EXPECT_EQ(Resources::ConvertObjects<Texture>(nullptr), nullptr);
    // Slot 0 is never written, so it stands for a null element inside an array that is itself not
    // null.
    auto* raw = Managed::System::Collections::Generic::TorvicNewArrayOf<Object*>(2);
    TorvicArrayAt(raw, 1) = g_Texture;
    TorvicArrayOf<Texture*>* typed = Resources::ConvertObjects<Texture>(raw);
    ASSERT_EQ(TorvicArrayLength(typed), 2);
    EXPECT_EQ(TorvicArrayAt(typed, 0), nullptr);
    // The same pointer comes back: converting makes a new typed array but does not clone the
    // objects in it.
    EXPECT_EQ(TorvicArrayAt(typed, 1), reinterpret_cast<Texture*>(g_Texture));
}

TEST_F(TypedHelpersTest, TheFirstAttributeLookupReadsInheritedAttributes)
{
    using namespace Managed::TypedHelperTests;
    auto* found = ScriptAttributeQuery::FirstAttribute<OrderAttribute>(TypeOf<DerivedScript>());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->order, 5);
    // Neither script class carries this attribute, and a lookup without a match gives null. Only a
    // null type, as in the next check, raises.
    EXPECT_EQ(ScriptAttributeQuery::FirstAttribute<NativeTypeNameAttribute>(TypeOf<DerivedScript>()), nullptr);
    EXPECT_EQ(ThrownClass([] { ScriptAttributeQuery::FirstAttribute<OrderAttribute>(nullptr); }),
              "NullReferenceException");

    // Allocation alone does not run the managed constructor, so Construct is called explicitly.
    // Calling it again on the same object below simply replaces the stored rule.
    auto* rule =
        reinterpret_cast<TypeInferenceRuleAttribute*>(torvic_object_new(TorvicClassOf<TypeInferenceRuleAttribute>()));
    rule->Construct(TypeInferenceRules::SecondArgumentType);
    EXPECT_EQ(TorvicStringToUtf8(rule->ToString()), "SecondArgumentType");
    rule->Construct(static_cast<TypeInferenceRules>(-7));
    EXPECT_EQ(TorvicStringToUtf8(rule->ToString()), "-7") << "a value of no member: its number";
}

TEST_F(TypedHelpersTest, EngineClassesNameTheirNativeClass)
{
    // A derived class reads its base's unless it has its own.
    const std::pair<Managed::System::Type*, const char*> cases[] = {
        {TypeOf<Component>(), "Vorun::Component"},
        {TypeOf<Transform>(), "Vorun::Component"},
        {TypeOf<RectTransform>(), "UI::RectTransform"},
        {TypeOf<Texture2D>(), "(none)"},
    };
    // Transform shows the inherited name and RectTransform its own. "(none)" is the helper's text
    // for a lookup that returned null, so Texture2D must find no name on its bases either.
    for (const auto& [type, nativeName] : cases)
        EXPECT_EQ(CoreModuleValueTests::NativeTypeNameOf(type), nativeName) << nativeName;
}

TEST_F(TypedHelpersTest, TheGUIObjectStackStartsWithSixteenSlots)
{
    // Sixteen slots are reserved by Construct while the count stays 0: capacity is room, not
    // content.
    auto* stack = reinterpret_cast<GUIObjectStack*>(torvic_object_new(TorvicClassOf<GUIObjectStack>()));
    stack->Construct();
    EXPECT_EQ(stack->Capacity(), 16);
    EXPECT_EQ(stack->get_Count(), 0);
}

TEST_F(TypedHelpersTest, DeserializingBytesReadsOneGraphCastToTheTypeAndNullGivesNull)
{
    // Null input is answered with null and is not treated as a malformed stream, unlike the short
    // array at the end of this test.
    EXPECT_EQ(ObjectBytesSerialization::Deserialize<Managed::System::Object>(nullptr, {}), nullptr);
    // A string record "hi" with id 1 between the header and the end.
    const uint8_t stream[] = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0,   0,   0,
                              0, 0, 0, 0, 6, 1,    0,    0,    0,    2, 'h', 'i', 11};
    auto* bytes = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(sizeof(stream));
    for (size_t i = 0; i < sizeof(stream); ++i)
        TorvicArrayAt(bytes, static_cast<int64_t>(i)) = stream[i];
    // Object is requested because it accepts whatever the stream's root is; the result is then
    // viewed as a string to check its length.
    auto* text =
        reinterpret_cast<TorvicString*>(ObjectBytesSerialization::Deserialize<Managed::System::Object>(bytes, {}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length, 2);
    // The same bytes were read successfully above, so this exception comes from the cast: a string
    // is not a GUIObjectStack.
    EXPECT_EQ(ThrownClass([&] { ObjectBytesSerialization::Deserialize<GUIObjectStack>(bytes, {}); }),
              "InvalidCastException");
    // Four bytes that form no complete stream fail while being read, before a cast is reached,
    // hence the different exception class.
    auto* garbage = Managed::System::Collections::Generic::TorvicNewArrayOf<uint8_t>(4);
    EXPECT_EQ(ThrownClass([&] { ObjectBytesSerialization::Deserialize<Managed::System::Object>(garbage, {}); }),
              "SerializationException");
}
} // namespace CoreModuleTypedHelpersTests
