#include "Managed/UI/UIInstancePool.h"
#include "Managed/UI/UIPooledLists.h"

#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UIInstancePoolTests
{

namespace Managed::InstancePoolTests
{
// Counts its constructions; the callbacks note the elements they see.
struct Pooled : System::Object
{
    int32_t constructed;
    static inline int32_t s_Constructions = 0;
    static inline std::vector<std::string> s_Seen;
    void Construct() { constructed = ++s_Constructions; }
    static void OnGet(Pooled* element) { s_Seen.push_back("get " + std::to_string(element->constructed)); }
    static void OnRelease(Pooled* element) { s_Seen.push_back("release " + std::to_string(element->constructed)); }
};

TORVIC_CLASS("InstancePoolTests.dll", Pooled, System::Object, "InstancePoolTests", "Pooled", kTorvicTypePublic)
{
    Field("constructed", &Pooled::constructed);
    Constructor<&Pooled::Construct>();
    Method<&Pooled::OnGet>("OnGet");
    Method<&Pooled::OnRelease>("OnRelease");
}
} // namespace Managed::InstancePoolTests

namespace
{
using namespace Managed;
using InstancePoolTests::Pooled;
using Pool = VorunEngine::UI::InstancePool<Pooled*>;

using CoreModuleValueTests::g_LoggedEntries;

template <auto F> Pool::Callback* Callback()
{
    auto* callback = reinterpret_cast<Pool::Callback*>(torvic_object_new(Pool::CallbackClass()));
    callback->method = TorvicMethodOf<F>();
    return callback;
}

// The class of a pool field as its metadata declares it, in the pool's class.
TorvicClass* FieldClass(TorvicClass* pool, const char* name)
{
    TorvicField* field = torvic_class_get_field_from_name(pool, name);
    return field != nullptr ? torvic_class_from_type(field->type) : nullptr;
}

const TorvicMethod* MethodNamed(TorvicClass* klass, const char* name, uint8_t parameterCount)
{
    for (const TorvicMethod* method : klass->methods)
        if (std::string(method->name) == name && method->parameterCount == parameterCount)
            return method;
    return nullptr;
}

TorvicObject* Invoke(const TorvicMethod* method, TorvicObject* target, std::vector<void*> args = {})
{
    TorvicObject* exception = nullptr;
    TorvicObject* result = torvic_runtime_invoke_api(method, target, args.data(), &exception);
    EXPECT_EQ(exception, nullptr) << method->name;
    return result;
}

class InstancePoolTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.DebugLogHandler::Internal_Log",
                                 reinterpret_cast<const void*>(&CoreModuleValueTests::RecordLogEntry));
        g_LoggedEntries.clear();
        Pooled::s_Constructions = 0;
        Pooled::s_Seen.clear();
    }
};

TEST_F(InstancePoolTest, AGivenBackElementIsHandedOutAgainWithoutConstructingAnother)
{
    Pool* pool = Pool::New(Callback<&Pooled::OnGet>(), Callback<&Pooled::OnRelease>());
    Pooled* first = pool->Get();
    EXPECT_EQ(pool->get_totalCreated(), 1);
    EXPECT_EQ(pool->get_inUseCount(), 1);
    EXPECT_EQ(pool->get_idleCount(), 0);
    pool->Release(first);
    EXPECT_EQ(pool->get_idleCount(), 1);
    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(pool->get_totalCreated(), 1);
    EXPECT_EQ(Pooled::s_Constructions, 1);
    const std::vector<std::string> seen = {"get 1", "release 1", "get 1"};
    EXPECT_EQ(Pooled::s_Seen, seen);
    EXPECT_TRUE(g_LoggedEntries.empty());

    Pool* plain = Pool::New(nullptr, nullptr);
    Pooled* a = plain->Get();
    Pooled* b = plain->Get();
    EXPECT_NE(a, b);
    plain->Release(a);
    plain->Release(b);
    EXPECT_EQ(plain->Get(), b) << "the most recently given back comes first";
}

TEST_F(InstancePoolTest, AnElementGivenBackTwiceInARowIsLoggedOnceAndHandedOutTwice)
{
    Pool* pool = Pool::New(nullptr, Callback<&Pooled::OnRelease>());
    Pooled* element = pool->Get();
    pool->Release(element);
    pool->Release(element);
    ASSERT_EQ(g_LoggedEntries.size(), 1u);
    EXPECT_EQ(g_LoggedEntries[0].substr(0, 2), "0 ") << "an error";
    EXPECT_EQ(Pooled::s_Seen.size(), 2u) << "the release callback still runs";
    EXPECT_EQ(pool->get_idleCount(), 2);
    EXPECT_EQ(pool->Get(), element);
    EXPECT_EQ(pool->Get(), element);
    EXPECT_EQ(pool->get_totalCreated(), 1);
}

TEST_F(InstancePoolTest, PooledListsComeBackEmptyWithTheirCapacity)
{
    using Lists = VorunEngine::UI::PooledLists<int32_t>;
    auto* list = Lists::Get();
    EXPECT_EQ(list->get_Count(), 0);
    for (int32_t i = 0; i < 10; ++i)
        list->Add(i);
    const int32_t capacity = list->get_Capacity();
    Lists::Release(list);
    EXPECT_EQ(list->get_Count(), 0) << "emptied when given back";
    auto* again = Lists::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->get_Capacity(), capacity);
    Lists::Release(again);

    using ObjectLists = VorunEngine::UI::PooledLists<System::Object*>;
    auto* objects = ObjectLists::Get();
    objects->Add(reinterpret_cast<System::Object*>(torvic_object_new(TorvicClassOf<System::Object>())));
    ObjectLists::Release(objects);
    EXPECT_EQ(TorvicArrayAt(objects->Items(), 0), nullptr) << "references are dropped";
    EXPECT_EQ(CorlibRaisedClassName([] { VorunEngine::UI::PooledLists_1::ClearOnRelease(nullptr); }),
              "NullReferenceException");
}

// What a caller through reflection finds: the pool's constructor, Get and Release over the element
// type, served by the code every reference type shares, which makes elements by their constructor.
TEST_F(InstancePoolTest, ThroughItsMetadataAPoolMakesAndReusesElementsOfItsTypeArgument)
{
    TorvicClass* poolClass = Pool::Class();
    const TorvicMethod* constructor = MethodNamed(poolClass, ".ctor", 2);
    const TorvicMethod* get = MethodNamed(poolClass, "Get", 0);
    const TorvicMethod* release = MethodNamed(poolClass, "Release", 1);
    ASSERT_NE(constructor, nullptr);
    ASSERT_NE(get, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(torvic_class_from_type(constructor->parameters[0]), Pool::CallbackClass());
    EXPECT_EQ(torvic_class_from_type(get->returnType), TorvicClassOf<Pooled>());
    EXPECT_EQ(torvic_class_from_type(release->parameters[0]), TorvicClassOf<Pooled>());

    TorvicObject* pool = torvic_object_new(poolClass);
    Invoke(constructor, pool, {Callback<&Pooled::OnGet>(), Callback<&Pooled::OnRelease>()});
    TorvicObject* first = Invoke(get, pool);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->klass, TorvicClassOf<Pooled>());
    EXPECT_EQ(reinterpret_cast<Pooled*>(first)->constructed, 1) << "made by its constructor";
    Invoke(release, pool, {first});
    EXPECT_EQ(Invoke(get, pool), first);
    auto* typed = reinterpret_cast<Pool*>(pool);
    EXPECT_EQ(typed->get_totalCreated(), 1);
    EXPECT_EQ(typed->get_inUseCount(), 1);
    const std::vector<std::string> seen = {"get 1", "release 1", "get 1"};
    EXPECT_EQ(Pooled::s_Seen, seen);
    EXPECT_TRUE(g_LoggedEntries.empty());
}

// Each value type the UI system pools lists of has an instance class of its own, whose Get and
// Release reach that type's pool.
TEST_F(InstancePoolTest, PooledListsOfValueTypesAreDeclaredInstancesWithTheirOwnPools)
{
    using namespace VorunEngine;
    const struct
    {
        TorvicClass* element;
        TorvicClass* list;
    } instances[] = {
        {TorvicClassOf<int32_t>(), System::Collections::Generic::List<int32_t>::Class()},
        {TorvicClassOf<Color32>(), System::Collections::Generic::List<Color32>::Class()},
        {TorvicClassOf<Vector2>(), System::Collections::Generic::List<Vector2>::Class()},
        {TorvicClassOf<Vector3>(), System::Collections::Generic::List<Vector3>::Class()},
        {TorvicClassOf<Vector4>(), System::Collections::Generic::List<Vector4>::Class()},
        {TorvicClassOf<UIVertex>(), System::Collections::Generic::List<UIVertex>::Class()},
    };
    TorvicClass* definition = TorvicClassOf<UI::PooledLists_1>();
    for (const auto& instance : instances)
    {
        SCOPED_TRACE(instance.element->name);
        TorvicClass* lists = torvic_class_inflate(definition, &instance.element, 1);
        ASSERT_NE(lists, nullptr);
        EXPECT_NE(lists, definition);
        const TorvicMethod* get = MethodNamed(lists, "Get", 0);
        const TorvicMethod* release = MethodNamed(lists, "Release", 1);
        ASSERT_NE(get, nullptr);
        ASSERT_NE(release, nullptr);
        EXPECT_EQ(torvic_class_from_type(get->returnType), instance.list);
        EXPECT_EQ(torvic_class_from_type(release->parameters[0]), instance.list);
    }

    TorvicClass* intClass = TorvicClassOf<int32_t>();
    TorvicClass* ofInt = torvic_class_inflate(definition, &intClass, 1);
    auto* list = reinterpret_cast<UI::PooledLists<int32_t>::ListOfT*>(Invoke(MethodNamed(ofInt, "Get", 0), nullptr));
    ASSERT_NE(list, nullptr);
    list->Add(7);
    Invoke(MethodNamed(ofInt, "Release", 1), nullptr, {list});
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(UI::PooledLists<int32_t>::Get(), list) << "the compiled callers' pool";
    UI::PooledLists<int32_t>::Release(list);
}

// The callbacks are the typed listener delegate over the element type, in the fields' metadata
// and in the pooled lists' clear callback.
TEST_F(InstancePoolTest, CallbacksAreListenerDelegatesOverTheElementType)
{
    TorvicClass* callbackClass = Pool::CallbackClass();
    ASSERT_NE(callbackClass, nullptr);
    EXPECT_STREQ(callbackClass->name, "ListenerDelegate`1");
    ASSERT_EQ(callbackClass->genericArguments.size(), 1u);
    EXPECT_EQ(callbackClass->genericArguments[0], TorvicClassOf<Pooled>());
    for (const char* field : {"onGet", "onRelease"})
        EXPECT_EQ(FieldClass(Pool::Class(), field), callbackClass) << field;

    using Lists = VorunEngine::UI::PooledLists<int32_t>;
    System::MulticastDelegate* clear = Lists::ThePool()->onRelease;
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->klass, Lists::Pool::CallbackClass());
    EXPECT_EQ(Lists::Pool::CallbackClass()->genericArguments[0], Lists::ListOfT::Class());
}
} // namespace

} // namespace UIInstancePoolTests
