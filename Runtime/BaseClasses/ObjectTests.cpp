/*
 * Exercises the object model from production to destruction: registration, id lookup, searches by
 * class, events, flags, the managed wrapper's handle and use from other threads. The tables of
 * loaded objects belong to the whole process, so tests destroy what they make and compare counts
 * with one taken at their start. Cases on the ObjectTest fixture also start with zeroed lifecycle
 * counters. Where a test needs to see or steer what is asked of the persistent manager, it puts a
 * CountingPersistence on the stack, which replaces the installed one until the test's scope ends.
 */
#include "Runtime/BaseClasses/Object.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicTestEnvironment.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace
{
// The null first argument asks for no particular base class. Id 0 lets the object model choose an
// id, and the cast fits because T's own class is what is produced; a null result stays null.
template <typename T> T* ProduceObject(InstanceID id = 0, ObjectCreationMode mode = kCreateObjectDefault)
{
    return static_cast<T*>(Object::Produce(nullptr, T::GetClassType(), id, kMemBaseObject, mode));
}

// Counts what the object model asks of the persistent manager.
class CountingPersistence final : public ObjectPersistence
{
  public:
    // Construction installs this object and destruction uninstalls it, so even a test that returns
    // early from a failed ASSERT leaves no dangling pointer behind.
    CountingPersistence() { SetObjectPersistence(this); }
    ~CountingPersistence() override { SetObjectPersistence(nullptr); }

    LocalSerializedObjectIdentifier InstanceIDToLocalIdentifier(InstanceID) override { return {}; }
    InstanceID LocalIdentifierToInstanceID(const LocalSerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID id, int32_t) override { unpersisted.push_back(id); }
    Object* LoadObject(InstanceID id) override
    {
        // Noting the id and returning null makes each load fail, so a test can tell "asked and not
        // found" from "not asked".
        loads.push_back(id);
        return nullptr;
    }
    Object* LoadObjectThreadSafe(InstanceID) override { return nullptr; }
    // With the default members this finds nothing; a test sets both the id and the pointer to act
    // out a load in progress.
    Object* FindObjectBeingLoaded(InstanceID id) override { return id == beingLoadedID ? beingLoaded : nullptr; }
    bool CanProduceObject(InstanceID id) override { return id == producibleID; }

    std::vector<InstanceID> loads;
    std::vector<InstanceID> unpersisted;
    InstanceID producibleID = 0;
    InstanceID beingLoadedID = 0;
    Object* beingLoaded = nullptr;
};

class ObjectTest : public testing::Test
{
  protected:
    // The counters outlive a single test, so without this the exact counts expected below would
    // include earlier destructions.
    void SetUp() override { GetTestObjectCounters() = {}; }
};

TEST(ObjectInstanceIDs, FirstObjectsMadeAtRunTimeGetMinus12ThenMinus14)
{
    // A fresh process, so these are the first ids handed out.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The statement runs in a child process and its exit code carries the result: 0 only if the
    // ids are -12 and -14. The parent's own ids are not used up by it.
    EXPECT_EXIT(
        {
            Object* first = ProduceObject<TestCamera>();
            Object* second = ProduceObject<TestCamera>();
            std::exit(first->GetInstanceID() == -12 && second->GetInstanceID() == -14 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, ProducedObjectIsRegisteredWithItsClassAndLabel)
{
    // Other objects may already be loaded, so the checks use the difference from this count and
    // not a fixed number.
    const size_t before = Object::GetLoadedObjectCount();
    TestCamera* camera = ProduceObject<TestCamera>();
    ASSERT_NE(camera, nullptr);

    const InstanceID id = camera->GetInstanceID();
    EXPECT_LT(id, 0);
    // Ids chosen at run time go down in steps of two, as in -12 and -14, so the remainder is 0.
    EXPECT_EQ(id % 2, 0);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before + 1);
    EXPECT_EQ(ResolvePPtr(id), camera);
    EXPECT_TRUE(IsInstanceIDAvailable(id));
    EXPECT_EQ(camera->GetRuntimeTypeIndex(), TestCamera::GetClassType()->runtimeTypeIndex);
    EXPECT_TRUE(camera->Is(EditorExtension::GetClassType()));
    EXPECT_FALSE(camera->Is(NamedObject::GetClassType()));
    EXPECT_EQ(camera->GetMemoryLabel(), MemLabelId(kMemBaseObject));

    // The managed side reads the id straight out of the native object.
    int32_t idAtOffset;
    // Copying the bytes reads the member by its offset, without relying on a pointer cast to a
    // type the compiler may assume does not alias the object.
    std::memcpy(&idAtOffset, reinterpret_cast<const char*>(camera) + Object::GetOffsetOfInstanceIdMember(),
                sizeof(idAtOffset));
    EXPECT_EQ(idAtOffset, id);

    DestroySingleObject(camera);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
}

// The factory constructs the object with the creation mode, which also says who registers it.
TEST_F(ObjectTest, ProduceHandsTheCreationModeToTheConstructorAndRegistersByIt)
{
    // Pairs each creation mode with whether Produce itself should enter the object in the tables.
    struct Case
    {
        ObjectCreationMode mode;
        bool registered;
    };
    InstanceID id = 6300;
    for (const Case& c : {Case{kCreateObjectDefault, true}, Case{kCreateObjectFromNonMainThread, false},
                          Case{kCreateObjectDefaultNoLock, true}})
    {
        // Adds the mode to any failure message, since all three cases share the same assertions.
        SCOPED_TRACE(c.mode);
        const size_t before = Object::GetLoadedObjectCount();
        // Mode 2 is for a caller that holds the creation lock.
        if (c.mode == kCreateObjectDefaultNoLock)
            LockObjectCreation();
        // The id is raised before use, so the cases get 6301, 6302 and 6303 and cannot find one
        // another's objects.
        TestCamera* camera = ProduceObject<TestCamera>(++id, c.mode);
        if (c.mode == kCreateObjectDefaultNoLock)
            UnlockObjectCreation();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->creationMode, c.mode);
        EXPECT_EQ(camera->GetInstanceID(), id);
        EXPECT_EQ(Object::GetLoadedObjectCount(), before + (c.registered ? 1 : 0));
        EXPECT_EQ(LookUpRegistered(id), c.registered ? camera : nullptr);
        // The object made for a non-main thread is in no table, so it takes the deletion meant for
        // unregistered objects; the other two take the normal destruction.
        if (c.registered)
            DestroySingleObject(camera);
        else
            Object::DeleteUnregistered(camera);
        EXPECT_EQ(Object::GetLoadedObjectCount(), before);
    }
}

TEST_F(ObjectTest, ProduceRefusesMissingAndAbstractTypes)
{
    const size_t before = Object::GetLoadedObjectCount();
    EXPECT_EQ(Object::Produce(nullptr, nullptr, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    // NamedObject and Object are abstract, so there is no instance to make; the count below shows
    // that nothing was registered on the way.
    EXPECT_EQ(Object::Produce(nullptr, NamedObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::Produce(nullptr, Object::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
}

TEST_F(ObjectTest, ProduceWithMismatchedExpectedClassDestroysTheObject)
{
    const size_t before = Object::GetLoadedObjectCount();
    EXPECT_EQ(Object::Produce(TestTransform::GetClassType(), TestCamera::GetClassType(), 0, kMemBaseObject,
                              kCreateObjectDefault),
              nullptr);
    // The mismatch shows up only once the object exists: it has been reset, then goes through
    // clean-up and its destructor, one call each. The caller still gets null.
    EXPECT_EQ(GetTestObjectCounters().resets, 1);
    EXPECT_EQ(GetTestObjectCounters().cleanups, 1);
    EXPECT_EQ(GetTestObjectCounters().destructions, 1);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
    dynamic_array<Object*> cameras;
    Object::FindObjectsOfType(TestCamera::GetClassType(), cameras, false);
    // The search covers the whole process, so it also relies on earlier tests having destroyed
    // their cameras.
    EXPECT_TRUE(cameras.empty());

    // A derived class satisfies the expected base.
    Object* rect = Object::Produce(TestTransform::GetClassType(), TestRectTransform::GetClassType(), 0, kMemBaseObject,
                                   kCreateObjectDefault);
    ASSERT_NE(rect, nullptr);
    DestroySingleObject(rect);
}

TEST_F(ObjectTest, DestroyedIdsResolveToNullAndOnlyPositiveIdsAskTheFiles)
{
    CountingPersistence persistence;
    TestCamera* camera = ProduceObject<TestCamera>();
    const InstanceID id = camera->GetInstanceID();
    DestroySingleObject(camera);
    EXPECT_EQ(GetTestObjectCounters().destructions, 1);

    EXPECT_EQ(ResolvePPtr(0), nullptr);
    EXPECT_EQ(ResolvePPtr(id), nullptr);
    EXPECT_FALSE(IsInstanceIDAvailable(id));
    // Neither 0 nor the destroyed object's negative id led to a load. The positive id 4242 below
    // does, exactly once.
    EXPECT_TRUE(persistence.loads.empty());

    EXPECT_EQ(ResolvePPtr(4242), nullptr);
    EXPECT_EQ(persistence.loads, std::vector<InstanceID>{4242});

    // Nothing with id 4244 is loaded; it counts as available because the persistence says it could
    // produce it. Availability is thus a weaker promise than a resolved pointer.
    persistence.producibleID = 4244;
    EXPECT_TRUE(IsInstanceIDAvailable(4244));
    // Destroying null is accepted and does nothing.
    DestroySingleObject(nullptr);
}

TEST_F(ObjectTest, DestructionRunsEventsAndCleanupAfterLeavingTheTables)
{
    struct Seen
    {
        int calls = 0;
        int32_t kind = 0;
        bool resolvableDuringEvent = false;
    } seen;
    TestCamera* camera = ProduceObject<TestCamera>();
    const InstanceID id = camera->GetInstanceID();
    // Callbacks are plain function pointers, so the lambda may not capture; its results travel
    // through the user data, which must outlive the destruction below.
    Object::AddEvent(
        camera,
        [](void* userData, Object* object, int32_t kind)
        {
            Seen* s = static_cast<Seen*>(userData);
            ++s->calls;
            s->kind = kind;
            // The destroy event comes while the id still resolves, so a callback can look the
            // object up; after DestroySingleObject returns, the same id gives null.
            s->resolvableDuringEvent = ResolvePPtr(object->GetInstanceID()) == object;
        },
        &seen);

    DestroySingleObject(camera);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.kind, kObjectEventWillDestroy);
    EXPECT_TRUE(seen.resolvableDuringEvent);
    EXPECT_EQ(GetTestObjectCounters().cleanups, 1);
    EXPECT_EQ(ResolvePPtr(id), nullptr);
}

TEST_F(ObjectTest, PersistentObjectIsForgottenByThePersistentManagerOnDestruction)
{
    CountingPersistence persistence;
    TestTexture* texture = ProduceObject<TestTexture>(5000);
    Object::SetIsPersistent(texture, true);
    EXPECT_TRUE(texture->IsPersistent());
    DestroySingleObject(texture);
    // A persistent object's destruction reports its id to the persistence. The second texture is
    // not persistent, so the list must still hold one entry after it.
    EXPECT_EQ(persistence.unpersisted, std::vector<InstanceID>{5000});

    TestTexture* runtimeTexture = ProduceObject<TestTexture>();
    DestroySingleObject(runtimeTexture);
    EXPECT_EQ(persistence.unpersisted.size(), 1u);
}

struct EventRecorder
{
    std::vector<int> calls;
};

void RecordFirst(void* userData, Object*, int32_t) { static_cast<EventRecorder*>(userData)->calls.push_back(1); }
void RecordSecond(void* userData, Object*, int32_t) { static_cast<EventRecorder*>(userData)->calls.push_back(2); }
void RemoveSelf(void* userData, Object* object, int32_t)
{
    static_cast<EventRecorder*>(userData)->calls.push_back(3);
    // Takes out the very node being invoked. The invocation holds its own reference, so the node
    // stays readable until the list has moved on.
    Object::RemoveEvent(object, &RemoveSelf, userData);
}
void RemoveFirst(void* userData, Object* object, int32_t)
{
    static_cast<EventRecorder*>(userData)->calls.push_back(4);
    Object::RemoveEvent(object, &RecordFirst, userData);
}

TEST_F(ObjectTest, EventCallbacksMayRemoveThemselvesAndOthersDuringInvocation)
{
    EventRecorder recorder;
    TestCamera* camera = ProduceObject<TestCamera>();
    // New nodes go to the head: invocation order is the reverse of adding.
    Object::AddEvent(camera, &RecordFirst, &recorder);
    // After the four additions the list runs RemoveSelf (3), RecordSecond (2), RemoveFirst (4),
    // RecordFirst (1).
    Object::AddEvent(camera, &RemoveFirst, &recorder);
    Object::AddEvent(camera, &RecordSecond, &recorder);
    Object::AddEvent(camera, &RemoveSelf, &recorder);
    EXPECT_TRUE(Object::HasEvent(camera, &RemoveSelf, &recorder));
    // A callback is identified by function and user data together, so the same function with other
    // user data does not match.
    EXPECT_FALSE(Object::HasEvent(camera, &RemoveSelf, nullptr));

    Object::InvokeEvent(camera, 7);
    // RemoveSelf notes 3 and leaves, RecordSecond notes 2, and RemoveFirst notes 4 and unlinks
    // RecordFirst before its turn, so no 1 appears.
    EXPECT_EQ(recorder.calls, (std::vector<int>{3, 2, 4}));
    EXPECT_FALSE(Object::HasEvent(camera, &RemoveSelf, &recorder));
    EXPECT_FALSE(Object::HasEvent(camera, &RecordFirst, &recorder));

    recorder.calls.clear();
    Object::InvokeEvent(camera, 7);
    // RemoveFirst now asks for a callback that is already gone, which must change nothing.
    EXPECT_EQ(recorder.calls, (std::vector<int>{2, 4}));

    Object::RemoveEvent(camera, &RecordSecond, &recorder);
    // The repeated removal is deliberate: removing an absent callback has no effect.
    Object::RemoveEvent(camera, &RecordSecond, &recorder);
    recorder.calls.clear();
    DestroySingleObject(camera);
    // Only RemoveFirst is left, and destruction invokes it like any other event.
    EXPECT_EQ(recorder.calls, std::vector<int>{4});
}

TEST_F(ObjectTest, FindObjectsOfTypeCollectsDerivedClassesSortedByInstanceID)
{
    // Loaded objects have positive ids.
    const InstanceID loadedID = 2000;

    Object* loadedMesh = ProduceObject<TestMesh>(loadedID);
    Object* texture = ProduceObject<TestTexture>();
    Object* mesh = ProduceObject<TestMesh>();
    Object* camera = ProduceObject<TestCamera>();
    // An object made at run time comes from no file, so its identifier equals the default one.
    EXPECT_EQ(InstanceIDToFileIDAndPathID(texture->GetInstanceID()), LocalSerializedObjectIdentifier{});

    dynamic_array<Object*> assets;
    Object::FindObjectsOfType(NamedObject::GetClassType(), assets, true);
    // This has to stop the test on failure, because the lines below index the array. The camera is
    // not a NamedObject and is left out.
    ASSERT_EQ(assets.size(), 3u);
    // Ids sort as signed numbers. The mesh was made after the texture and so has the lower id:
    // with -14 and -12, the order is -14, -12, 2000.
    EXPECT_EQ(assets[0], mesh);
    EXPECT_EQ(assets[1], texture);
    EXPECT_EQ(assets[2], loadedMesh);

    dynamic_array<InstanceID> ids;
    Object::FindAllObjectIDsOfType(TestMesh::GetClassType(), ids, true);
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], mesh->GetInstanceID());
    EXPECT_EQ(ids[1], loadedID);

    InstanceID toLoad[] = {loadedID, 0, 98765, camera->GetInstanceID()};
    // Ids that are already loaded become 0 in place, leaving the ones still to load: {2000, 0,
    // 98765, camera} turns into {0, 0, 98765, 0}.
    Object::ClearLoadedInstanceIDs(toLoad, 4);
    EXPECT_EQ(toLoad[0], 0);
    EXPECT_EQ(toLoad[2], 98765);
    EXPECT_EQ(toLoad[3], 0);

    for (Object* object : {loadedMesh, texture, mesh, camera})
        DestroySingleObject(object);
}

TEST_F(ObjectTest, HideFlagsKeepSevenBitsBesideTheOtherFlags)
{
    TestTexture* texture = ProduceObject<TestTexture>();
    Object::SetIsPersistent(texture, true);
    texture->SetHideFlags(0xFFF);
    // Bits above the seventh are dropped, so 0xFFF reads back as 0x7F. They must not spill into
    // the persistent flag, memory label or type index checked below.
    EXPECT_EQ(texture->GetHideFlags(), 0x7F);
    // Setting replaces the old flags and does not add to them: after 0x7F, the value reads 0x05.
    texture->SetHideFlags(0x05);
    EXPECT_EQ(texture->GetHideFlags(), 0x05);
    EXPECT_TRUE(texture->IsPersistent());
    EXPECT_EQ(texture->GetMemoryLabel(), MemLabelId(kMemBaseObject));
    EXPECT_EQ(texture->GetRuntimeTypeIndex(), TestTexture::GetClassType()->runtimeTypeIndex);
    // Destroying a persistent object would report it to the persistence, so the flag is cleared
    // first.
    Object::SetIsPersistent(texture, false);
    DestroySingleObject(texture);
}

} // namespace

namespace Managed::ObjectTests
{
struct Wrapper : Managed::System::Object
{
    // The managed object's pointer to its native counterpart; registered below under this name so
    // the runtime knows the field.
    void* m_CachedPtr;
};
TORVIC_CLASS("ObjectTests.dll", Wrapper, Managed::System::Object, "ObjectTests", "Wrapper", kTorvicTypePublic)
{
    Field("m_CachedPtr", &Wrapper::m_CachedPtr, kTorvicFieldPrivate);
}
} // namespace Managed::ObjectTests

namespace
{
// ManagedWrapperBindsStronglyAndDetaches starts the managed runtime.
testing::Environment* const g_TorvicEnvironment = testing::AddGlobalTestEnvironment(new TorvicTestEnvironment);

TEST_F(ObjectTest, ManagedWrapperBindsStronglyAndDetaches)
{
    torvic_init("TORVIC Root Domain", nullptr);
    auto* wrapper = reinterpret_cast<Managed::ObjectTests::Wrapper*>(
        torvic_object_new(TorvicClassOf<Managed::ObjectTests::Wrapper>()));
    TestCamera* camera = ProduceObject<TestCamera>();
    // The test fills in the pointer from wrapper to camera itself; binding then sets up the other
    // direction, the camera's handle to the wrapper.
    wrapper->m_CachedPtr = camera;
    EXPECT_FALSE(camera->GetGCHandle().HasTarget());
    camera->BindManagedObject(wrapper);
    EXPECT_TRUE(camera->GetGCHandle().HasTarget());
    // A strong handle keeps the wrapper from being collected for as long as it is bound.
    EXPECT_EQ(camera->GetGCHandle().GetWeakness(), kGCHandleStrong);
    EXPECT_EQ(camera->GetGCHandle().Resolve(), wrapper);
    camera->BindManagedObject(nullptr);
    EXPECT_FALSE(camera->GetGCHandle().HasTarget());
    EXPECT_EQ(camera->GetGCHandle().Resolve(), nullptr);
    // Unbinding clears the wrapper's pointer back to the native object.
    EXPECT_EQ(wrapper->m_CachedPtr, nullptr);
    // Unbinding twice must be harmless. The wrapper is then bound again so that the camera is
    // destroyed with a live handle.
    camera->BindManagedObject(nullptr);
    camera->BindManagedObject(wrapper);
    DestroySingleObject(camera);
}

TEST(ExecutionRestrictions, SetReturnsThePreviousWordForTheScopeToRestore)
{
    const uint32_t outer = SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy);
    const uint32_t inner =
        SetExecutionRestrictions(kExecutionRestrictionNoImmediateDestroy | kExecutionRestrictionSendMessageWarns);
    // Each call returns the word it replaced, so nested scopes restore in reverse order: inner
    // first, then outer.
    EXPECT_EQ(inner, kExecutionRestrictionNoImmediateDestroy);
    EXPECT_EQ(GetExecutionRestrictions(), 5u);
    SetExecutionRestrictions(inner);
    SetExecutionRestrictions(outer);
    EXPECT_EQ(GetExecutionRestrictions(), outer);
}

TEST_F(ObjectTest, LoadingThreadObjectsAreRegisteredWhenTheMainThreadTakesThemOver)
{
    CountingPersistence persistence;
    const InstanceID id = 6000;
    Object* loaded = nullptr;
    std::thread loader([&] { loaded = ProduceObject<TestMesh>(id, kCreateObjectFromNonMainThread); });
    // Joining before reading loaded makes the other thread's write visible here and avoids a data
    // race.
    loader.join();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), id);
    // The object exists but is in no table, and the persistence does not report it as being loaded
    // yet, so the lookup finds nothing.
    EXPECT_EQ(Object::IDToPointerThreadSafe(id, kIDToPointerLocked), nullptr);

    // While it is being loaded the persistent manager still knows it.
    persistence.beingLoadedID = id;
    persistence.beingLoaded = loaded;
    EXPECT_EQ(Object::IDToPointerThreadSafe(id, kIDToPointerLocked), loaded);
    // With the persistence silent again, the lookups after registration can be answered only from
    // the tables.
    persistence.beingLoaded = nullptr;

    Object::RegisterInstanceIDLocked(loaded);
    EXPECT_EQ(ResolvePPtr(id), loaded);
    EXPECT_EQ(Object::IDToPointerThreadSafe(id, kIDToPointerLocked), loaded);
    EXPECT_EQ(Object::ResolveForTransfer(id, false), loaded);
    DestroySingleObject(loaded);
}

TEST(ObjectRegistrationDeathTest, RegisteringFromAnotherThreadAsserts)
{
#ifdef NDEBUG
    // With NDEBUG the assertion is compiled out, so the child would not die and the test could not
    // pass.
    GTEST_SKIP() << "the main-thread check is a debug assertion";
#else
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_DEATH(
        {
            Object* mesh = ProduceObject<TestMesh>(6100, kCreateObjectFromNonMainThread);
            std::thread loader([mesh] { Object::RegisterInstanceIDLocked(mesh); });
            loader.join();
        },
        "main thread");
#endif
}

TEST_F(ObjectTest, UnregisteredObjectIsDeletedWithoutTouchingTheTables)
{
    const size_t before = Object::GetLoadedObjectCount();
    Object* camera = ProduceObject<TestCamera>(6200, kCreateObjectFromNonMainThread);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
    Object::DeleteUnregistered(camera);
    EXPECT_EQ(GetTestObjectCounters().destructions, 1);
    // Clean-up belongs to normal destruction; an unregistered object gets its destructor only.
    EXPECT_EQ(GetTestObjectCounters().cleanups, 0);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
}

TEST_F(ObjectTest, ResolvingOnTheMainThreadDoesNotWaitForTheCreationLock)
{
    TestCamera* camera = ProduceObject<TestCamera>();
    std::promise<void> locked;
    std::promise<void> resolved;
    std::thread holder(
        [&]
        {
            LockObjectCreation();
            locked.set_value();
            resolved.get_future().wait();
            UnlockObjectCreation();
        });
    // Waiting here guarantees that the other thread already holds the lock when the lookup below
    // runs.
    locked.get_future().wait();
    // Would block until the holder lets go if the lookup took the lock.
    EXPECT_EQ(ResolvePPtr(camera->GetInstanceID()), camera);
    // This must come before the join: the holder waits for it before unlocking, so the reverse
    // order would hang.
    resolved.set_value();
    holder.join();
    DestroySingleObject(camera);
}

TEST(NamedObject, KeepsTheNameItIsGiven)
{
    TestTexture* texture = ProduceObject<TestTexture>();
    // A new object's name is an empty string and not null, which this comparison would reject.
    EXPECT_STREQ(texture->GetName(), "");
    texture->SetName("a texture with a long name");
    EXPECT_STREQ(texture->GetName(), "a texture with a long name");
    texture->SetName("short");
    EXPECT_STREQ(texture->GetName(), "short");
    DestroySingleObject(texture);
}

TEST(Object, WorldIsAlwaysPlaying) { EXPECT_TRUE(IsWorldPlaying()); }
} // namespace
