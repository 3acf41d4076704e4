/*
 * Checks how native objects and managed wrappers are bound, found again and released, against a
 * small object model set up for this executable. Four native classes cover the ways a class lookup
 * can end, and two managed classes supply a constructor that counts and one that throws. The
 * environment registers the native types and installs a lookup that knows a single one of them.
 * Tests make objects through Produce and destroy them themselves. The last tests cover handle
 * records and the state that belongs to each thread.
 */
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

// Native classes of the wrapper tests: one with a managed class, one derived from it without
// its own, one that refuses automatic wrappers, one with none along its bases.
class WrappedNative : public EditorExtension
{
    DECLARE_OBJECT_CLASS(WrappedNative)
  public:
    WrappedNative(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};
class DerivedWrappedNative : public WrappedNative
{
    DECLARE_OBJECT_CLASS(DerivedWrappedNative)
  public:
    DerivedWrappedNative(MemLabelId label, ObjectCreationMode mode) : WrappedNative(label, mode) {}
};
// Inherits from a class that has a managed counterpart, so the refusal below is the only thing
// that keeps it without a wrapper.
class ScriptOwnedNative : public WrappedNative
{
    DECLARE_OBJECT_CLASS(ScriptOwnedNative)
  public:
    ScriptOwnedNative(MemLabelId label, ObjectCreationMode mode) : WrappedNative(label, mode) {}
    bool PreventsAutomaticScriptingWrapper() const override { return true; }
};
class UnwrappedNative : public EditorExtension
{
    DECLARE_OBJECT_CLASS(UnwrappedNative)
  public:
    UnwrappedNative(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

// The four classes take consecutive ids, 910000 to 910003; each needs its own.
constexpr PersistentTypeID kFirstWrapperTestClassID = 910000;
IMPLEMENT_OBJECT_CLASS(WrappedNative, EditorExtension, "Core", kFirstWrapperTestClassID, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(DerivedWrappedNative, WrappedNative, "Core", kFirstWrapperTestClassID + 1, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(ScriptOwnedNative, WrappedNative, "Core", kFirstWrapperTestClassID + 2, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(UnwrappedNative, EditorExtension, "Core", kFirstWrapperTestClassID + 3, kClassFlagsNone)

namespace Managed::WrapperTests
{
struct EngineObject : System::Object
{
    void* m_CachedPtr;
    // Shared by every test in the process, so a test that checks the count resets it first.
    static inline int32_t s_Constructed = 0;
    void Construct() { ++s_Constructed; }
};
TORVIC_CLASS("WrapperTests.dll", EngineObject, System::Object, "WrapperTests", "EngineObject", kTorvicTypePublic)
{
    Field("m_CachedPtr", &EngineObject::m_CachedPtr, kTorvicFieldPrivate);
    Constructor<&EngineObject::Construct>();
}
struct FailingConstruction : System::Object
{
    // Fails on each run, which lets one object produce several exception reports.
    void Construct() { TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "constructor failed"); }
};
TORVIC_CLASS("WrapperTests.dll", FailingConstruction, System::Object, "WrapperTests", "FailingConstruction",
             kTorvicTypePublic)
{
    Constructor<&FailingConstruction::Construct>();
}
} // namespace Managed::WrapperTests

namespace
{
using Managed::WrapperTests::EngineObject;

// The object model as engine start-up prepares it, with the test classes added.
class WrapperObjectModelEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                REGISTER_CLASS(WrappedNative);
                REGISTER_CLASS(DerivedWrappedNative);
                REGISTER_CLASS(ScriptOwnedNative);
                REGISTER_CLASS(UnwrappedNative);
            });
        // Called for its effect: the first use creates the domain, which the managed classes need.
        ScriptingDomainGet();
        // Answers for WrappedNative alone. DerivedWrappedNative gets null for its own type, so its
        // wrapper can only come from the walk to its base.
        SetScriptingClassForNativeTypeLookup(
            [](const RuntimeType* type) -> ScriptingClassPtr
            { return type == WrappedNative::GetClassType() ? TorvicClassOf<EngineObject>() : nullptr; });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the lookup compares against native types, so it
        // goes before the object model does.
        SetScriptingClassForNativeTypeLookup(nullptr);
        CleanupObjectModel();
    }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new WrapperObjectModelEnvironment);

// The cast holds because the object is made from T's own type descriptor. The caller has to pass
// the result to DestroySingleObject.
template <typename T> T* Produce()
{
    return static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

TEST(ScriptingWrappers, WrapperIsCreatedOnceAndFoundThroughTheBaseTypes)
{
    // The second object has no managed class of its own and must still get an EngineObject.
    for (Object* object :
         {static_cast<Object*>(Produce<WrappedNative>()), static_cast<Object*>(Produce<DerivedWrappedNative>())})
    {
        ScriptingObjectPtr wrapper = ScriptingWrapperForObject(object);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(ScriptingObjectGetClass(wrapper), TorvicClassOf<EngineObject>());
        EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), object);
        // Asking again, directly or by instance id, has to give the same wrapper and not a second
        // one.
        EXPECT_EQ(ScriptingWrapperForObject(object), wrapper);
        EXPECT_EQ(ScriptingWrapperForInstanceID(object->GetInstanceID()), wrapper);
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), object->GetInstanceID());
        EXPECT_EQ(object->GetGCHandle().GetWeakness(), kGCHandleStrong);

        // Unbinding from the native side must also clear the wrapper's back pointer. The wrapper
        // itself is still usable and now reports id 0.
        object->BindManagedObject(nullptr);
        EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), nullptr);
        EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), 0);
        DestroySingleObject(object);
    }
    EXPECT_EQ(ScriptingWrapperForObject(nullptr), nullptr);
    EXPECT_EQ(ScriptingWrapperForInstanceID(0), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(nullptr), 0);
}

TEST(ScriptingWrappers, NoWrapperWithoutAManagedClassOrForScriptOwnedObjects)
{
    // The two objects reach null by different ways: the first finds no class along its bases, the
    // second stops before the lookup.
    for (Object* object :
         {static_cast<Object*>(Produce<UnwrappedNative>()), static_cast<Object*>(Produce<ScriptOwnedNative>())})
    {
        EXPECT_EQ(ScriptingWrapperForObject(object), nullptr);
        // A refused request must not leave anything bound in the handle.
        EXPECT_FALSE(object->GetGCHandle().HasTarget());
        DestroySingleObject(object);
    }
}

TEST(ScriptingWrappers, ASecondConnectionKeepsTheFirstWrapper)
{
    WrappedNative* object = Produce<WrappedNative>();
    ScriptingObjectPtr first = ScriptingObjectNew(TorvicClassOf<EngineObject>());
    ScriptingObjectPtr second = ScriptingObjectNew(TorvicClassOf<EngineObject>());
    EXPECT_EQ(ConnectScriptingWrapperToObject(first, object), first);
    // The call returns the wrapper that was bound earlier, so a caller has to go on with the
    // result and not with the argument.
    EXPECT_EQ(ConnectScriptingWrapperToObject(second, object), first);
    // The rejected wrapper was never linked, so it cannot lead to the object.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(second), nullptr);
    DestroySingleObject(object);
}

TEST(ScriptingWrappers, ConstructingVariantsBindFirstThenRunTheConstructor)
{
    WrappedNative* object = Produce<WrappedNative>();
    EngineObject::s_Constructed = 0;
    // A non-null start value proves that the call clears the exception even when nothing is
    // thrown. It is only compared, never dereferenced.
    ScriptingExceptionPtr exception = reinterpret_cast<ScriptingExceptionPtr>(1);
    ScriptingObjectPtr wrapper =
        ScriptingObjectNewForObjectAndConstruct(TorvicClassOf<EngineObject>(), object, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(EngineObject::s_Constructed, 1);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), object);
    // A later request finds the same wrapper, so construction went to the bound instance.
    EXPECT_EQ(ScriptingWrapperForObject(object), wrapper);
    DestroySingleObject(object);
}

TEST(ScriptingWrappers, LoggedConstructionReportsTheExceptionAndKeepsTheObject)
{
    LogCapture log;
    // Exception entries (the first report may also log the class-table lookups it makes).
    auto reported = [&log]
    {
        // Counts from the start of the capture, so the expected values add up over the test: 1,
        // then 2, then still 2.
        size_t count = 0;
        for (const CapturedLogEntry& entry : log.GetEntries())
            if (entry.type == kLogTypeException)
            {
                ++count;
                EXPECT_EQ(entry.instanceID, 0);
            }
        return count;
    };
    ScriptingObjectPtr object =
        ScriptingObjectNewAndConstructLogged(TorvicClassOf<Managed::WrapperTests::FailingConstruction>());
    // The failed constructor costs only the log entry; the allocated object is still returned.
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(reported(), 1u);
    // Runs the constructor again on the same object, which throws again and adds the second entry.
    RunScriptingObjectConstructor(object);
    EXPECT_EQ(reported(), 2u);
    RunScriptingObjectConstructor(nullptr);
    EXPECT_EQ(reported(), 2u);
}

TEST(ScriptingWrappers, HandleRecordGetsAManagedFaceOnce)
{
    ScriptingGCHandle handle;
    ScriptingObjectPtr face = GetOrCreateScriptingObjectForHandle(handle, TorvicClassOf<EngineObject>());
    ASSERT_NE(face, nullptr);
    // For a handle record the cached pointer is the address of the record, not that of a native
    // Object.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(face), &handle);
    EXPECT_EQ(handle.GetWeakness(), kGCHandleStrong);
    // The live target is returned as it is, so the class argument matters only when an instance
    // has to be made.
    EXPECT_EQ(GetOrCreateScriptingObjectForHandle(handle, TorvicClassOf<EngineObject>()), face);
    // Ends the strong hold before the local record goes out of scope.
    handle.Release();
}

TEST(ScriptingWrappers, OtherThreadsAttachAndKeepTheirOwnPointer)
{
    static int marker = 0;
    SetThreadLocalPointer(&marker);
    // These three start with the opposite of what is expected, so the checks pass only if the
    // worker really wrote them.
    bool attachedInside = false;
    bool attachedBefore = true;
    void* pointerSeen = &marker;
    std::thread worker(
        [&]
        {
            attachedBefore = ScriptingThreadIsAttached();
            // Read on a thread that has stored nothing, so the main thread's marker must not show
            // up here.
            pointerSeen = GetThreadLocalPointer();
            {
                ScopedScriptingThreadAttach attach(ScriptingDomainGet());
                attachedInside = ScriptingThreadIsAttached();
                // Objects allocated on an attached thread are ordinary managed objects.
                EXPECT_NE(ScriptingObjectNew(TorvicClassOf<EngineObject>()), nullptr);
            }
            // The scope above leaves the thread attached when it ends, so the worker detaches
            // itself before it exits.
            ScriptingThreadDetach(ScriptingThreadCurrent());
        });
    // The join makes the worker's writes visible, so the locals can be read without a lock.
    worker.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_TRUE(attachedInside);
    EXPECT_EQ(pointerSeen, nullptr);
    EXPECT_EQ(GetThreadLocalPointer(), &marker);
    // Leaves the main thread without a pointer for whatever test runs next.
    SetThreadLocalPointer(nullptr);
}
} // namespace
