// Equality of the support classes as scripts and the engine compare them: tracked references by
// their native pointer, default-argument attributes by their recorded text; the attribute
// constructors with their defaults; and the default texts the API records on optional parameters.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleInspectorAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/EngineApi/core/CoreModuleTouchScreenKeyboard.h"
#include "Managed/EngineApi/core/CoreModuleTrackedReference.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/internals/SharedInternalsBindingAttributes.h"
#include "Managed/EngineApi/internals/SharedInternalsMarkers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CoreModuleSupportClassesTests
{
using namespace Managed::VorunEngine;

// Makes bare managed instances for the comparisons. SetUp starts the runtime first, since the
// helpers allocate through it.
class CoreModuleSupportClassesTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }

    // Sets the field directly on a bare object. The pointer is just a number with no native object
    // behind it, so tests may compare or hash it but must not follow it.
    static TrackedReference* Tracked(uintptr_t pointer)
    {
        auto* reference = reinterpret_cast<TrackedReference*>(torvic_object_new(TorvicClassOf<TrackedReference>()));
        reference->trackedPtr = reinterpret_cast<void*>(pointer);
        return reference;
    }
    static DefaultArgumentAttribute* Default(const char* text)
    {
        auto* attribute =
            reinterpret_cast<DefaultArgumentAttribute*>(torvic_object_new(TorvicClassOf<DefaultArgumentAttribute>()));
        // A null text stays a null string and is not turned into an empty one, because the test
        // treats "no text" as a case of its own.
        attribute->Construct(text != nullptr ? torvic_string_new_utf8(text, std::strlen(text)) : nullptr);
        return attribute;
    }
    // An instance of a class unrelated to both compared types, for the mixed comparisons.
    static Managed::System::Object* Plain()
    {
        return reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Managed::System::Object>()));
    }
};

TEST_F(CoreModuleSupportClassesTest, TrackedReferencesCompareByPointerAndAZeroPointerEqualsNull)
{
    // Two separate objects share the value 0x1000, so a comparison by object identity would fail
    // the "equal pointers" case.
    TrackedReference* first = Tracked(0x1000);
    TrackedReference* same = Tracked(0x1000);
    TrackedReference* other = Tracked(0x2000);
    // A reference that exists but points at nothing. It has to behave like null on either side of
    // the operator.
    TrackedReference* empty = Tracked(0);
    const struct
    {
        const char* what;
        TrackedReference* x;
        TrackedReference* y;
        bool equal;
    } cases[] = {
        {"null and null", nullptr, nullptr, true},       {"equal pointers", first, same, true},
        {"different pointers", first, other, false},     {"zero pointer and null", empty, nullptr, true},
        {"null and zero pointer", nullptr, empty, true}, {"live and null", first, nullptr, false},
        {"zero and live", empty, first, false},
    };
    // The operator is static, so null can stand on both sides; the virtual Equals below needs a
    // real object on its left.
    for (const auto& c : cases)
        EXPECT_EQ(TrackedReference::op_Equality(c.x, c.y), c.equal) << c.what;

    // Goes through the virtual table, so the override registered for the class is what runs, as it
    // would for a script that holds a plain object.
    auto equals = [](TrackedReference* self, Managed::System::Object* o)
    { return TorvicCallVirtual<&Managed::System::Object::Equals>(self, o); };
    EXPECT_TRUE(equals(first, same));
    EXPECT_FALSE(equals(first, Plain())) << "another class compares as null";
    EXPECT_TRUE(equals(empty, Plain())) << "a zero pointer equals null";
    // The hash is the low 32 bits of the pointer: 0x123456789 loses its leading 1 and leaves
    // 0x23456789, which is still positive as an int32.
    EXPECT_EQ(TorvicCallVirtual<&Managed::System::Object::GetHashCode>(Tracked(0x1'2345'6789)), 0x23456789);
}

TEST_F(CoreModuleSupportClassesTest, DefaultArgumentAttributesCompareByTheirText)
{
    const struct
    {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"0", "0", true}, {nullptr, nullptr, true}, {nullptr, "0", false}, {"0", nullptr, false}, {"0", "-1", false},
    };
    for (const auto& c : cases)
    {
        // Both sides are new attributes with strings of their own, so only a comparison of the
        // text can make them equal. The null checks in the message keep a null text from being
        // streamed.
        EXPECT_EQ(TorvicCallVirtual<&Managed::System::Object::Equals>(Default(c.a), Default(c.b)), c.equal)
            << (c.a ? c.a : "null") << " " << (c.b ? c.b : "null");
    }
    // An object of another class is not equal, and in the next check a null text does not equal a
    // null object. That differs from tracked references, where a zero pointer does.
    EXPECT_FALSE(TorvicCallVirtual<&Managed::System::Object::Equals>(Default("0"), Plain()));
    EXPECT_FALSE(TorvicCallVirtual<&Managed::System::Object::Equals>(Default(nullptr), nullptr));
    // Equal attributes must have equal hashes. The two strings are separate objects, so a hash
    // taken from their addresses would be unlikely to match.
    EXPECT_EQ(TorvicCallVirtual<&Managed::System::Object::GetHashCode>(Default("Space.Self")),
              TorvicCallVirtual<&Managed::System::Object::GetHashCode>(Default("Space.Self")));
}

// The attribute constructors as the runtime's generated attribute code runs them: by their
// registered parameter count.
TEST_F(CoreModuleSupportClassesTest, AttributeConstructorsWriteTheirDefaults)
{
    TorvicClass* klass = TorvicClassOf<InspectorSpaceAttribute>();
    // Without a parameter the height must come out as the default of 8; with one it must be the
    // argument, 3.5. Both numbers are exact in binary, so the floats can be compared with plain
    // equality.
    const struct
    {
        size_t parameters;
        float argument;
        float height;
    } cases[] = {{0, 0.0f, 8.0f}, {1, 3.5f, 3.5f}};
    for (const auto& c : cases)
    {
        const TorvicMethod* constructor = nullptr;
        // The parameter count is enough to tell the two constructors apart; a further one with the
        // same count would make this choice ambiguous.
        for (const TorvicMethod* method : klass->methods)
        {
            if (std::strcmp(method->name, ".ctor") == 0 && method->parameters.size() == c.parameters)
                constructor = method;
        }
        // Stops the test here, as the invoke below needs a method to run.
        ASSERT_NE(constructor, nullptr) << c.parameters;
        auto* attribute = reinterpret_cast<InspectorSpaceAttribute*>(torvic_object_new(klass));
        // A float is passed by the address of its data. The table is const and the argument array
        // holds plain void pointers, so a local copy supplies the address.
        float argument = c.argument;
        void* args[] = {&argument};
        TorvicObject* exception = nullptr;
        // The constructor without parameters gets no argument array at all.
        torvic_runtime_invoke_api(constructor, attribute, c.parameters == 0 ? nullptr : args, &exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(attribute->height, c.height) << c.parameters;
    }
    EXPECT_TRUE(torvic_class_is_subclass_of(klass, TorvicClassOf<InspectorFieldAttribute>(), false));
}

// The default texts of a method's parameters in order, "" for a parameter without one.
std::vector<std::string> DefaultTexts(const TorvicMethod* method)
{
    std::vector<std::string> texts;
    // Goes through reflection, so it covers the whole way from the registered attribute to what a
    // script can query, not just the registration data.
    TorvicArrayOf<Managed::System::Reflection::ParameterInfo*>* parameters =
        Managed::System::Reflection::MethodInfo::New(method)->GetParameters();
    for (int32_t i = 0; i < TorvicArrayLength(parameters); ++i)
    {
        TorvicArrayOf<Managed::System::Object*>* attributes = TorvicArrayAt(parameters, i)->GetCustomAttributes(false);
        std::string text;
        for (int32_t k = 0; k < TorvicArrayLength(attributes); ++k)
        {
            Managed::System::Object* attribute = TorvicArrayAt(attributes, k);
            // Compares the exact class, so other attributes on the parameter are passed over and a
            // derived attribute would not count.
            if (attribute->klass == TorvicClassOf<DefaultArgumentAttribute>())
                text = TorvicStringToUtf8(reinterpret_cast<TorvicString*>(
                    reinterpret_cast<DefaultArgumentAttribute*>(attribute)->get_Value()));
        }
        // Adds an entry for every parameter, with or without a default, so that positions in the
        // result match positions in the signature.
        texts.push_back(text);
    }
    return texts;
}

TEST(CoreModuleDefaultArguments, OptionalParametersRecordTheSourceTextOfTheirDefaults)
{
    // There is no fixture here to start the runtime, and the method lookups in the table below
    // already need it. The aliases that follow select one overload each, since the address of an
    // overloaded function is ambiguous without a cast.
    torvic_init("TORVIC Root Domain", nullptr);
    using RotateAngles = void (Transform::*)(float, float, float, Space);
    using LookAtPoint = void (Transform::*)(Vector3, Vector3);
    using DrawRayFull = void (*)(Vector3, Vector3, Color, float, bool);
    using ChildOfType = Component* (GameObject::*)(Managed::System::Type*, bool);
    using ShowFull = TouchScreenKeyboard* (*)(TorvicString*, TouchScreenKeyboardType, bool, bool, bool, bool,
                                              TorvicString*, int32_t);
    // The texts are compared as written in source, not as values: "0.0f" and "0.0F" are different
    // entries, a null default is the word "null", and an empty string default is a pair of quotes.
    // An empty entry means that the parameter has no default.
    const struct
    {
        const char* what;
        const TorvicMethod* method;
        std::vector<std::string> texts;
    } cases[] = {
        {"Debug.DrawLine", TorvicMethodOf<&Debug::DrawLine>(), {"", "", "Color.white", "0.0f", "true"}},
        {"Debug.DrawRay",
         TorvicMethodOf<static_cast<DrawRayFull>(&Debug::DrawRay)>(),
         {"", "", "Color.white", "0.0f", "true"}},
        {"Transform.Rotate(x, y, z, space)",
         TorvicMethodOf<static_cast<RotateAngles>(&Transform::Rotate)>(),
         {"", "", "", "Space.Self"}},
        {"Transform.LookAt(point, up)",
         TorvicMethodOf<static_cast<LookAtPoint>(&Transform::LookAt)>(),
         {"", "Vector3.up"}},
        {"GameObject.SendMessage",
         TorvicMethodOf<&GameObject::SendMessage>(),
         {"", "null", "SendMessageOptions.RequireReceiver"}},
        {"GameObject.GetComponentInChildren",
         TorvicMethodOf<static_cast<ChildOfType>(&GameObject::GetComponentInChildren)>(),
         {"", "false"}},
        {"Object.Destroy", TorvicMethodOf<static_cast<void (*)(Object*, float)>(&Object::Destroy)>(), {"", "0.0F"}},
        {"TouchScreenKeyboard.Show",
         TorvicMethodOf<static_cast<ShowFull>(&TouchScreenKeyboard::Show)>(),
         {"", "TouchScreenKeyboardType.Default", "true", "false", "false", "false", "\"\"", "0"}},
    };
    for (const auto& c : cases)
    {
        // A null method would be read through in DefaultTexts, so the test stops and names the
        // entry.
        ASSERT_NE(c.method, nullptr) << c.what;
        EXPECT_EQ(DefaultTexts(c.method), c.texts) << c.what;
    }
}

// The text a binding attribute of the class carries, or "<none>".
template <class A> std::string BindingTextOf(const TorvicCustomAttributes& attributes, TorvicString* A::*field)
{
    // The first attribute of exactly class A decides. The member pointer says which field holds
    // the text, so one helper serves Header, Name, Accessor and QualifiedName alike.
    for (const TorvicCustomAttribute& attribute : attributes)
        if (attribute.klass == TorvicClassOf<A>())
            return TorvicStringToUtf8(reinterpret_cast<A*>(attribute.instance)->*field);
    // A visible marker instead of an empty text keeps a missing attribute apart from one whose
    // text is empty.
    return "<none>";
}

TEST(CoreModuleBindingAttributes, MembersNameTheirNativeCounterparts)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // The actual texts are computed while this table is built, so the runtime has to be started
    // before it. Where the class is spelled out for BindingTextOf, the search uses exactly that
    // class, whichever class declares the Name field.
    const struct
    {
        const char* what;
        std::string actual;
        const char* expected;
    } cases[] = {
        {"Camera's header", BindingTextOf(TorvicClassOf<Camera>()->attributes, &NativeIncludeAttribute::Header),
         "Runtime/Camera/Camera"},
        {"Camera.nearClipPlane",
         BindingTextOf<NativeAccessorAttribute>(TorvicMethodOf<&Camera::get_nearClipPlane>()->attributes,
                                                &NativeAccessorAttribute::Name),
         "Near"},
        {"Camera.RaycastTry",
         BindingTextOf(TorvicMethodOf<&Camera::RaycastTry>()->attributes, &NativeCallAttribute::Name),
         "CameraScripting::RaycastTry"},
        {"Time's manager", BindingTextOf(TorvicClassOf<Time>()->attributes, &NativeStaticAccessAttribute::Accessor),
         "GetTimeManager()"},
        {"Time.time",
         BindingTextOf<NativeAccessorAttribute>(TorvicMethodOf<&Time::get_time>()->attributes,
                                                &NativeAccessorAttribute::Name),
         "CurTime"},
        {"Vector2's native class",
         BindingTextOf(TorvicClassOf<Vector2>()->attributes, &NativeClassNameAttribute::QualifiedName), "Vector2f"},
        {"Bounds' layout", BindingTextOf(TorvicClassOf<Bounds>()->attributes, &NativeLayoutAttribute::Header),
         "Runtime/Geometry/AABB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    const TorvicMethod* raycast = TorvicMethodOf<&Camera::RaycastTry>();
    for (const TorvicCustomAttribute& attribute : raycast->attributes)
        if (attribute.klass == TorvicClassOf<NativeCallAttribute>())
        {
            auto* call = reinterpret_cast<NativeCallAttribute*>(attribute.instance);
            // The flags go with the name "CameraScripting::RaycastTry" checked above: a free
            // function that is handed the camera explicitly, and one that is not marked for use
            // from other threads.
            EXPECT_TRUE(call->FreeFunction && call->ExplicitThis && !call->ThreadSafe);
        }
    // Checks a marker attribute that has no text to compare, so only its presence on the Object
    // class counts.
    EXPECT_TRUE(
        torvic_class_has_attribute(TorvicClassOf<Object>()->attributes, TorvicClassOf<ObjectClassMarkAttribute>()));
}
} // namespace CoreModuleSupportClassesTests
