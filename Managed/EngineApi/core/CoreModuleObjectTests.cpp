#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CoreModuleObjectTests
{
using namespace Managed::VorunEngine;

// What the native side of these tests keeps: an engine object's vtable word, then its id.
struct FakeNativeObject
{
    void* vtable = nullptr;
    int32_t instanceId = 0;
};

int g_OffsetQueries = 0;
Object* g_CloneResult = nullptr;
int32_t g_FoundCount = 0;

int32_t FakeOffset()
{
    ++g_OffsetQueries;
    return 8;
}

// As the engine's clone: a null or destroyed source raises System.NullReferenceException.
Object* FakeClone(Object* data)
{
    if (data == nullptr || data->m_CachedPtr == nullptr)
        torvic_raise_exception(torvic_get_null_reference_exception(nullptr));
    return g_CloneResult;
}

TorvicArrayOf<Object*>* FakeFindObjects(Managed::System::Type*)
{
    using Managed::System::Collections::Generic::TorvicNewArrayOf;
    auto* found = TorvicNewArrayOf<Object*>(g_FoundCount);
    for (int32_t i = 0; i < g_FoundCount; ++i)
        TorvicArrayAt(found, i) = g_CloneResult;
    return found;
}

struct RaisedException
{
    std::string className;
    std::string message;
};

template <class F> RaisedException Raised(F&& body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        auto* object = reinterpret_cast<Managed::System::Exception*>(exception.GetObject());
        return {object->klass->name, TorvicStringToUtf8(object->_message)};
    }
    return {};
}

class CoreModuleObjectTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        torvic_add_internal_call("VorunEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject",
                                 reinterpret_cast<const void*>(&FakeOffset));
        torvic_add_internal_call("VorunEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&FakeClone));
        torvic_add_internal_call("VorunEngine.Object::FindObjectsOfType",
                                 reinterpret_cast<const void*>(&FakeFindObjects));
        g_CloneResult = nullptr;
        g_FoundCount = 0;
    }

    // A handle of the class over a native object; a destroyed one when native is null.
    template <class T> static T* Handle(FakeNativeObject* native)
    {
        auto* handle = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
        handle->m_CachedPtr = native;
        return handle;
    }

    FakeNativeObject m_Native{nullptr, 4242};
    FakeNativeObject m_OtherNative{nullptr, 77};
};

TEST_F(CoreModuleObjectTest, HandlesCompareByIdentityAndADestroyedOneEqualsNull)
{
    Object* live = Handle<Object>(&m_Native);
    Object* otherLive = Handle<Object>(&m_OtherNative);
    Object* destroyed = Handle<Object>(nullptr);
    Object* otherDestroyed = Handle<GameObject>(nullptr);
    struct Case
    {
        const char* what;
        Object* lhs;
        Object* rhs;
        bool equal;
    };
    const Case cases[] = {
        {"null and null", nullptr, nullptr, true},
        {"live and null", live, nullptr, false},
        {"null and live", nullptr, live, false},
        {"destroyed and null", destroyed, nullptr, true},
        {"null and destroyed", nullptr, destroyed, true},
        {"two destroyed handles", destroyed, otherDestroyed, false},
        {"a destroyed handle and itself", destroyed, destroyed, true},
        {"a live handle and itself", live, live, true},
        {"two live handles", live, otherLive, false},
        {"live and destroyed", live, destroyed, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Object::op_Equality(c.lhs, c.rhs), c.equal) << c.what;
        EXPECT_EQ(Object::op_Inequality(c.lhs, c.rhs), !c.equal) << c.what;
    }
    EXPECT_TRUE(Object::op_Implicit(live));
    EXPECT_FALSE(Object::op_Implicit(destroyed));
    EXPECT_FALSE(Object::op_Implicit(nullptr));
    EXPECT_EQ(Raised([] { Object::HasNativeObject(nullptr); }).className, "NullReferenceException");
}

TEST_F(CoreModuleObjectTest, EqualsOfAnyObjectFollowsTheHandleRules)
{
    Object* live = Handle<Object>(&m_Native);
    Object* destroyed = Handle<Object>(nullptr);
    auto* plain =
        reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Managed::System::Object>()));
    struct Case
    {
        const char* what;
        Object* self;
        Managed::System::Object* other;
        bool equal;
    };
    const Case cases[] = {
        {"live with null", live, nullptr, false},
        {"destroyed with null", destroyed, nullptr, true},
        {"live with itself", live, live, true},
        {"live with another handle", live, destroyed, false},
        {"live with an object that is no handle", live, plain, false},
        {"destroyed with an object that is no handle", destroyed, plain, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TorvicCallVirtual<&Managed::System::Object::Equals>(c.self, c.other), c.equal) << c.what;
    EXPECT_EQ(TorvicCallVirtual<&Managed::System::Object::GetHashCode>(live), live->GetHashCode());
    EXPECT_NE(live->GetHashCode(), Handle<Object>(&m_Native)->GetHashCode())
        << "the identity hash, not the native object's";
}

TEST_F(CoreModuleObjectTest, TheInstanceIdIsReadFromTheNativeObjectAfterOneOffsetQuery)
{
    Object::s_InstanceIdOffset = -1;
    g_OffsetQueries = 0;
    Object* destroyed = Handle<Object>(nullptr);
    EXPECT_EQ(destroyed->GetInstanceID(), 0);
    EXPECT_EQ(g_OffsetQueries, 0) << "a destroyed handle asks nothing";
    EXPECT_EQ(Object::s_InstanceIdOffset, -1);

    EXPECT_EQ(Handle<Object>(&m_Native)->GetInstanceID(), 4242);
    EXPECT_EQ(Handle<GameObject>(&m_OtherNative)->GetInstanceID(), 77);
    m_Native.instanceId = -9;
    EXPECT_EQ(Handle<Object>(&m_Native)->GetInstanceID(), -9) << "read live from the native memory";
    EXPECT_EQ(g_OffsetQueries, 1);
    EXPECT_EQ(Object::s_InstanceIdOffset, 8);

    torvic_class_init(TorvicClassOf<Object>());
    EXPECT_EQ(Object::s_InstanceIdOffset, 8) << "the class initialiser ran before the first query";
}

TEST_F(CoreModuleObjectTest, AWrapperWithoutItsNativeRaisesTheFullNameOnEveryCall)
{
    // No native of this name is registered in this program.
    for (int call = 0; call < 2; ++call)
    {
        const RaisedException raised = Raised([] { Object::DontDestroyOnLoad(nullptr); });
        EXPECT_EQ(raised.className, "MissingMethodException") << call;
        EXPECT_EQ(raised.message, "VorunEngine.Object::DontDestroyOnLoad(VorunEngine.Object)") << call;
    }
}

TEST_F(CoreModuleObjectTest, InstantiationChecksTheSourceAndCastsTheClone)
{
    Object* live = Handle<Object>(&m_Native);
    GameObject* liveGameObject = Handle<GameObject>(&m_Native);
    GameObject* destroyed = Handle<GameObject>(nullptr);

    const RaisedException missing = Raised([] { Object::Instantiate(static_cast<Object*>(nullptr)); });
    EXPECT_EQ(missing.className, "ArgumentException");
    EXPECT_FALSE(missing.message.empty());
    EXPECT_EQ(Raised([] { Object::Instantiate<GameObject>(nullptr); }).message, missing.message)
        << "the generic form checks with the same message";
    EXPECT_EQ(Raised([&] { Object::Instantiate<GameObject>(destroyed); }).className, "NullReferenceException")
        << "a destroyed source passes the managed check";

    // A typed source takes the generic form, which casts the clone.
    g_CloneResult = live;
    const RaisedException cast = Raised([&] { Object::Instantiate(liveGameObject); });
    EXPECT_EQ(cast.className, "InvalidCastException");
    EXPECT_EQ(cast.message, "Unable to cast object of type 'VorunEngine.Object' to type 'VorunEngine.GameObject'.");
    EXPECT_EQ(Object::Instantiate(static_cast<Object*>(liveGameObject)), live) << "the untyped form casts nothing";

    g_CloneResult = liveGameObject;
    EXPECT_EQ(Object::Instantiate<GameObject>(liveGameObject), liveGameObject);
    g_CloneResult = nullptr;
    EXPECT_EQ(Object::Instantiate<GameObject>(liveGameObject), nullptr) << "a null clone stays null";
}

TEST_F(CoreModuleObjectTest, TheFirstObjectOfATypeIsNullWhenThereIsNone)
{
    EXPECT_EQ(Object::FindFirstObjectOfType(TypeOf<GameObject>()), nullptr);
    EXPECT_EQ(Object::FindFirstObjectOfType<GameObject>(), nullptr);
    TorvicArrayOf<GameObject*>* none = Object::FindObjectsOfType<GameObject>();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(TorvicArrayLength(none), 0);

    GameObject* found = Handle<GameObject>(&m_Native);
    g_CloneResult = found;
    g_FoundCount = 2;
    EXPECT_EQ(Object::FindFirstObjectOfType<GameObject>(), found);
    TorvicArrayOf<GameObject*>* typed = Object::FindObjectsOfType<GameObject>();
    ASSERT_EQ(TorvicArrayLength(typed), 2);
    EXPECT_EQ(TorvicArrayAt(typed, 1), found);
    EXPECT_EQ(reinterpret_cast<TorvicObject*>(typed)->klass, torvic_array_class_get(TorvicClassOf<GameObject>(), 1));

    EXPECT_EQ(Resources::ConvertObjects<GameObject>(nullptr), nullptr);
    g_CloneResult = Handle<Object>(&m_Native);
    EXPECT_EQ(Raised([] { Object::FindObjectsOfType<GameObject>(); }).className, "InvalidCastException");
}

TEST_F(CoreModuleObjectTest, TheHandleClassesKeepTheNativePointerRightAfterTheHeader)
{
    for (TorvicClass* klass :
         {TorvicClassOf<Object>(), TorvicClassOf<GameObject>(), TorvicClassOf<Component>(), TorvicClassOf<Behaviour>()})
    {
        TorvicField* field = torvic_class_get_field_from_name(klass, "m_CachedPtr");
        ASSERT_NE(field, nullptr) << klass->name;
        EXPECT_EQ(field->offset, 16) << klass->name;
        EXPECT_EQ(klass->instanceSize, 24) << klass->name << " adds no field";
        EXPECT_EQ(klass->image, torvic_image_loaded("VorunEngine.CoreModule.dll")) << klass->name;
    }
    EXPECT_EQ(TorvicClassOf<Behaviour>()->parent, TorvicClassOf<Component>());
    EXPECT_EQ(TorvicClassOf<GameObject>()->parent, TorvicClassOf<Object>());
}
} // namespace CoreModuleObjectTests
