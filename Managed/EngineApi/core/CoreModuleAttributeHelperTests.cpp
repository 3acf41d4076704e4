/*
 * Checks the attribute queries on script classes that the tests build at run time in an image of
 * their own, and checks that the engine's table of core methods points to the same compiled code.
 * The fixture's helpers define a class from a name and a parent and fill in its attributes; the
 * query tests then pass its System.Type to AttributeHelperEngine and compare the answer. A class
 * defined once is found again by name, so a name must stand for the same parent and attributes
 * wherever it is used. SetUp brings the scripting runtime up before a test touches any class.
 */
#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"

#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CoreModuleAttributeHelperTests
{
using namespace Managed::VorunEngine;
using Managed::System::Type;

constexpr char kAssembly[] = "AttributeHelperTests.dll";
constexpr char kNamespace[] = "Game";

class AttributeHelperEngineTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }

    // A class of the test image below the named parent ("MonoBehaviour": the engine's), defined on
    // first use; describe adds its attributes.
    static TorvicClass* Class(const char* name, TorvicClass* parent,
                              const std::function<void(TorvicMemberAttributes&)>& describe = {})
    {
        TorvicImage* image = torvic_image_create(kAssembly);
        // A second request for a name answers the class as it was first defined, and parent and
        // describe are then ignored. Behaviour("FarBase", Marks(7)) appears in two cases, but only
        // the first one to run applies the attribute.
        if (TorvicClass* existing = torvic_class_from_name(image, kNamespace, name))
            return existing;
        TorvicClass* klass = torvic_class_define(image, kNamespace, name, parent, kTorvicTypePublic);
        TorvicMemberAttributes attributes = TorvicClassBuilderBase(klass).Attributes();
        // describe is an empty std::function by default, and calling an empty one throws
        // std::bad_function_call, so a class without attributes skips the call.
        if (describe)
            describe(attributes);
        return klass;
    }
    static TorvicClass* Behaviour(const char* name, const std::function<void(TorvicMemberAttributes&)>& describe = {})
    {
        return Class(name, GetCoreScriptingClasses()->MonoBehaviour, describe);
    }
    static Type* TypeOf(TorvicClass* klass) { return static_cast<Type*>(torvic_class_get_system_type(klass)); }

    // Class names of the array's types, "null" for empty slots; {"<none>"} for a null array.
    static std::vector<std::string> Names(TorvicArrayOf<Type*>* types)
    {
        // Null and empty arrays stay distinguishable: a null array gives one marker entry, an
        // array of length 0 an empty vector.
        if (types == nullptr)
            return {"<none>"};
        std::vector<std::string> names;
        for (int32_t i = 0; i < TorvicArrayLength(types); ++i)
        {
            Type* type = TorvicArrayAt(types, i);
            names.push_back(type != nullptr ? type->_impl->name : "null");
        }
        return names;
    }

    // Returns a describe function that adds one ComponentDependencyAttribute for each non-empty
    // list, first before second: Requires({"Body", "Shape"}, {"Light"}) adds two attributes,
    // Requires({"Body"}) one. A list may name at most three classes, as many as the attribute has
    // slots.
    static std::function<void(TorvicMemberAttributes&)> Requires(std::vector<const char*> first,
                                                                 std::vector<const char*> second = {})
    {
        // The lists are captured by copy because the parameters are gone by the time Class calls
        // the returned function.
        return [first, second](TorvicMemberAttributes& attributes)
        {
            for (const std::vector<const char*>* names : {&first, &second})
            {
                if (names->empty())
                    continue;
                attributes.Attribute<ComponentDependencyAttribute>(
                    [names](ComponentDependencyAttribute* attribute)
                    {
                        // Pointers to the three fields let the loop fill them by index. Slots
                        // beyond the end of the list are not written, so {"Body"} sets m_Type0
                        // alone.
                        Type** slots[] = {&attribute->m_Type0, &attribute->m_Type1, &attribute->m_Type2};
                        // Class defines a missing name on the spot, without a parent, so a test
                        // need not prepare the required classes first.
                        for (size_t i = 0; i < names->size(); ++i)
                            *slots[i] = TypeOf(Class((*names)[i], nullptr));
                    });
            }
        };
    }
};

// Compares method pointers rather than names or results: each slot that the engine filled must be
// the very method registered for the C++ function, so a lookup that ends at another method or at
// none fails here.
TEST_F(AttributeHelperEngineTest, TheEngineFindsEveryQueryOfTheCompiledClass)
{
    TorvicClass* helper = TorvicClassOf<AttributeHelperEngine>();
    EXPECT_EQ(ScriptingClassFromName(torvic_image_loaded("VorunEngine.CoreModule.dll"), "VorunEngine",
                                     "AttributeHelperEngine"),
              helper);
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    const struct
    {
        ScriptingMethodPtr slot;
        ScriptingMethodPtr compiled;
    } queries[] = {
        {core->AttributeHelperEngine_GetRequiredComponents,
         TorvicMethodOf<&AttributeHelperEngine::GetRequiredComponents>()},
        {core->AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion,
         TorvicMethodOf<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>()},
        {core->AttributeHelperEngine_GetDefaultExecutionOrderFor,
         TorvicMethodOf<&AttributeHelperEngine::GetDefaultExecutionOrderFor>()},
        {core->AttributeHelperEngine_CheckIsEditorScript,
         TorvicMethodOf<&AttributeHelperEngine::CheckIsEditorScript>()},
    };
    for (const auto& query : queries)
    {
        // Checked first because two null pointers would compare equal below, and the failure
        // message reads compiled->name.
        ASSERT_NE(query.compiled, nullptr);
        EXPECT_EQ(query.slot, query.compiled) << query.compiled->name;
    }
    EXPECT_EQ(core->DefaultExecutionOrder, TorvicClassOf<DefaultExecutionOrder>());
}

// First and Third are marked, Second is not. From Third the walk passes Third, Second and First,
// and the answer is First, the marked class nearest to MonoBehaviour, not Third where the walk
// starts. Second gets the same answer through its base alone.
TEST_F(AttributeHelperEngineTest, TheMostBasicSingleInstanceClassBelowMonoBehaviourIsAnswered)
{
    auto single = [](TorvicMemberAttributes& attributes) { attributes.Attribute<SingleInstanceComponentAttribute>(); };
    TorvicClass* first = Behaviour("First", single);
    TorvicClass* second = Class("Second", first);
    TorvicClass* third = Class("Third", second, single);
    TorvicClass* plain = Behaviour("Plain");

    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(third)), TypeOf(first));
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(second)), TypeOf(first));
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(Class("BelowPlain", plain))),
              nullptr);
    // A null type is accepted and answered with null, not with an exception.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
}

TEST_F(AttributeHelperEngineTest, RequiredComponentsKeepSlotsOnlyDirectlyBelowMonoBehaviour)
{
    struct Case
    {
        const char* label;
        // A lambda without captures converts to this plain function pointer. The classes of a case
        // are defined only when the loop calls it.
        TorvicClass* (*klass)();
        std::vector<std::string> expected;
    };
    // The first two cases differ only in depth: the same attribute gives {Body, null, null}
    // directly below MonoBehaviour and {Body} one level lower. Code that reads the array must
    // therefore expect null elements in the first form.
    const Case cases[] = {
        {"one attribute directly below MonoBehaviour",
         [] { return Behaviour("NeedsBody", Requires({"Body"})); },
         {"Body", "null", "null"}},
        {"the same attribute one level further down",
         [] { return Class("LowerNeedsBody", Behaviour("Middle"), Requires({"Body"})); },
         {"Body"}},
        {"two attributes on one class",
         [] {
             // The slots are {Body, Shape, null} and {Light, null, null}. With more than one
             // attribute the unset slots are dropped, which leaves {Body, Shape, Light}.
             return Behaviour("NeedsThree", Requires({"Body", "Shape"}, {"Light"}));
         },
         {"Body", "Shape", "Light"}},
        {"the class's own first, then its base's",
         [] { return Class("NeedsMore", Behaviour("NeedsBody", Requires({"Body"})), Requires({"Light"})); },
         {"Light", "Body"}},
        {"no attributes", [] { return Class("Bare", Behaviour("Middle")); }, {"<none>"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Names(AttributeHelperEngine::GetRequiredComponents(TypeOf(c.klass()))), c.expected);
    }
    // A null type gives a null array, the same answer as a class without the attribute.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(nullptr), nullptr);
}

TEST_F(AttributeHelperEngineTest, ADependencyBuiltWithOneTypeLeavesTheOtherSlotsNull)
{
    TorvicClass* klass = TorvicClassOf<ComponentDependencyAttribute>();
    Type* body = TypeOf(Class("Body", nullptr));
    Type* shape = TypeOf(Class("Shape", nullptr));
    // The count selects the constructor by its number of parameters, and each pass makes a new
    // object, so nothing carries over from the first pass to the second.
    for (int32_t count : {1, 2})
    {
        auto* attribute = reinterpret_cast<ComponentDependencyAttribute*>(torvic_object_new(klass));
        // Both passes hand over two arguments. The constructor with one parameter takes only body,
        // so shape must not turn up in m_Type1 when count is 1.
        void* args[] = {body, shape};
        TorvicObject* exception = nullptr;
        torvic_runtime_invoke_api(ScriptingClassFindMethodByNameAndCount(klass, ".ctor", count), attribute, args,
                                  &exception);
        ASSERT_EQ(exception, nullptr);
        EXPECT_EQ(attribute->m_Type0, body);
        EXPECT_EQ(attribute->m_Type1, count == 2 ? shape : nullptr);
        EXPECT_EQ(attribute->m_Type2, nullptr);
    }
}

TEST_F(AttributeHelperEngineTest, TheFirstQueryRunsTheClassInitialiserThatMakesTheAttributeArrays)
{
    // Any query from the engine comes first: the class initialiser runs before it.
    TorvicObject* exception = nullptr;
    // The one argument is a null type, which the query accepts, so no script class is needed to
    // set off the initialiser.
    void* args[] = {nullptr};
    torvic_runtime_invoke_api(GetCoreScriptingClasses()->AttributeHelperEngine_GetRequiredComponents, nullptr, args,
                              &exception);
    ASSERT_EQ(exception, nullptr);
    const struct
    {
        TorvicArray* array;
        TorvicClass* element;
    } arrays[] = {
        {reinterpret_cast<TorvicArray*>(AttributeHelperEngine::s_SingleInstanceComponentArray),
         TorvicClassOf<SingleInstanceComponentAttribute>()},
        {reinterpret_cast<TorvicArray*>(AttributeHelperEngine::s_EditModeExecutionArray),
         TorvicClassOf<EditModeExecutionAttribute>()},
        {reinterpret_cast<TorvicArray*>(AttributeHelperEngine::s_ComponentDependencyArray),
         TorvicClassOf<ComponentDependencyAttribute>()},
    };
    for (const auto& each : arrays)
    {
        ASSERT_NE(each.array, nullptr);
        EXPECT_EQ(each.array->klass->elementClass, each.element) << each.element->name;
        ASSERT_EQ(each.array->length, 1u);
        // The single element stays null: the initialiser makes the arrays, but no attribute
        // objects to put in them.
        EXPECT_EQ(reinterpret_cast<TorvicObject**>(each.array->elements)[0], nullptr);
    }
}

// A DefaultExecutionOrder of the given order (none for 0) and, when asked, the edit-mode marker.
std::function<void(TorvicMemberAttributes&)> Marks(int32_t order, bool editMode = false)
{
    return [order, editMode](TorvicMemberAttributes& attributes)
    {
        // Order 0 adds no attribute, and 0 is also the answer for a class without one, so this
        // helper cannot describe an explicit order of 0.
        if (order != 0)
            attributes.Attribute<DefaultExecutionOrder>([order](DefaultExecutionOrder* attribute)
                                                        { attribute->m_Order = order; });
        if (editMode)
            attributes.Attribute<EditModeExecutionAttribute>();
    };
}

TEST_F(AttributeHelperEngineTest, ExecutionOrderAndEditModeComeFromTheClassOrItsBases)
{
    struct Case
    {
        const char* label;
        TorvicClass* (*klass)();
        int32_t order;
        bool editor;
    };
    // The nearest order wins: Reordered has -2 and its base FarBase 7, and the answer is -2. Edit
    // mode is inherited too, but Marks(7) leaves that marker out, so FarBelow gives 7 and false.
    const Case cases[] = {
        {"no attributes", [] { return Class("Unmarked", Behaviour("UnmarkedBase")); }, 0, false},
        {"its own attributes", [] { return Behaviour("Early", Marks(-50, true)); }, -50, true},
        {"a base's attributes", [] { return Class("BelowMarked", Behaviour("Marked", Marks(30, true))); }, 30, true},
        {"a base two levels up", [] { return Class("FarBelow", Class("Between", Behaviour("FarBase", Marks(7)))); }, 7,
         false},
        {"its own order before its base's",
         [] { return Class("Reordered", Behaviour("FarBase", Marks(7)), Marks(-2)); }, -2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Type* type = TypeOf(c.klass());
        EXPECT_EQ(AttributeHelperEngine::GetDefaultExecutionOrderFor(type), c.order);
        EXPECT_EQ(AttributeHelperEngine::CheckIsEditorScript(type), c.editor);
    }
    // Of the two queries only this one is asked about a null type here, and it answers false.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
}
} // namespace CoreModuleAttributeHelperTests
