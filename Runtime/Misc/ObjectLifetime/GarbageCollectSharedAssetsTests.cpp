/*
 * Checks which objects a run of CollectUnusedAssets unloads and which it leaves. The fixture makes
 * real objects, records their instance ids for teardown, and captures console output through a
 * swapped callback. A typical test builds a small reference graph, runs the collector, then asks
 * the registry which ids still resolve; several tests then cut one link and run it again.
 * Callbacks, manager slots and the asset-bundle module are process-wide, so a test that installs
 * one has to take it out before its locals or its objects go away.
 */
#include "Runtime/Misc/ObjectLifetime/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/ObjectLifetime/ObjectLifetimeTestClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/TestSupport/ScriptManagerTestSetup.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Managed::ObjectLifetimeTests::HoldingRoutine;
using Managed::ObjectLifetimeTests::HoldingScript;

// Kept outside the fixture because the console callback is a plain function with no pointer to the
// running test.
std::vector<std::string> g_Printed;

// Formats at once, since the argument list is valid only for the duration of the call.
bool RecordPrinted(int32_t, const char* format, va_list args)
{
    g_Printed.push_back(VFormatString(format, args).c_str());
    return false;
}

class CollectUnusedAssetsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Printed.clear();
        // The earlier callback is kept so that TearDown can put it back; otherwise later tests
        // would go on writing into g_Printed.
        m_PreviousConsole = GetConsoleCallback();
        SetConsoleCallback(&RecordPrinted);
    }
    void TearDown() override
    {
        SetConsoleCallback(m_PreviousConsole);
        // Walks ids rather than pointers: many of these objects were already unloaded by the test,
        // and a stored pointer to them would dangle.
        for (InstanceID id : m_Made)
            DestroyObjectHighLevel(LookUpRegistered(id), true);
    }

    template <typename T> T& Make()
    {
        // The cast holds because the object is produced from T's own runtime type. T therefore has
        // to be a class registered by the test environment.
        T& object = *static_cast<T*>(
            Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(object.GetInstanceID());
        return object;
    }

    // A scene game object with a component that refers to `reference`.
    GameObject& MakeUser(InstanceID reference)
    {
        // The game object and both components go through Make, so one call adds three objects to
        // the loaded count and three ids to m_Made. The tests treat the result as a scene root: it
        // survives a collection although nothing refers to it.
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        ReferencingComponent& user = Make<ReferencingComponent>();
        user.reference = reference;
        EXPECT_TRUE(AddComponent(gameObject, user));
        gameObject.Activate();
        return gameObject;
    }

    // Reads the id out of the object, so it may be used only while the object is expected to be
    // alive. For an object that should be gone, take its id before collecting and use the overload
    // below. Comparing addresses also catches an id that now belongs to a different object.
    static bool IsLoaded(const Object& object) { return LookUpRegistered(object.GetInstanceID()) == &object; }
    static bool IsLoaded(InstanceID id) { return LookUpRegistered(id) != nullptr; }

    std::vector<InstanceID> m_Made;
    ConsoleCallback m_PreviousConsole = nullptr;
};

} // namespace

TEST_F(CollectUnusedAssetsTest, AssetsReachedFromTheSceneStayAndGoOnceTheSceneIsGone)
{
    // Taken before anything is made, so the expected total does not depend on what the object
    // model or earlier tests have loaded.
    const size_t before = Object::GetLoadedObjectCount();
    const InstanceID texture = Make<DeletionProbe>().GetInstanceID();
    ReferenceHolder& material = Make<ReferenceHolder>();
    material.reference = texture;
    const InstanceID materialID = material.GetInstanceID();
    // Nothing refers to this one, which makes it the only object the first run should unload.
    const InstanceID unused = Make<DeletionProbe>().GetInstanceID();
    GameObject& user = MakeUser(materialID);

    CollectUnusedAssets(false);
    EXPECT_TRUE(IsLoaded(texture));
    EXPECT_TRUE(IsLoaded(materialID));
    EXPECT_FALSE(IsLoaded(unused));
    EXPECT_TRUE(IsLoaded(user));
    // An assert rather than an expect, because the lines below index both entries.
    ASSERT_EQ(g_Printed.size(), 2u);
    // Six objects were made: texture, material, unused, and the user's game object, transform and
    // component. One is unloaded, which leaves before + 5.
    EXPECT_EQ(g_Printed[0], "\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: " +
                                std::to_string(before + 5) + ".\n");
    // Finding the prefix at position 0 means the line starts with it. The timings differ from run
    // to run, so just the fixed text around them is compared.
    EXPECT_EQ(g_Printed[1].rfind("Total: ", 0), 0u);
    EXPECT_NE(g_Printed[1].find(" ms (FindLiveObjects: "), std::string::npos);
    EXPECT_NE(g_Printed[1].find(" ms  DeleteObjects: "), std::string::npos);

    // The scene is replaced: its game object goes, and with it what it kept.
    DestroyObjectHighLevel(&user);
    // The material has lost its only user, and the texture was reached only through the material,
    // so one run has to drop the whole chain.
    CollectUnusedAssets(false);
    EXPECT_FALSE(IsLoaded(materialID));
    EXPECT_FALSE(IsLoaded(texture));
}

// A material reaches the textures of its saved properties, and nothing else keeps them.
TEST_F(CollectUnusedAssetsTest, AMaterialKeepsItsSavedTexturesWhileItIsUsed)
{
    const InstanceID textures[] = {Make<DeletionProbe>().GetInstanceID(), Make<DeletionProbe>().GetInstanceID()};
    Material& material = Make<Material>();
    // Two separate entries are filled, so a walk that stopped at the first texture would fail the
    // checks below.
    material.GetSavedProperties().m_TexEnvs[1].m_Texture = textures[0];
    material.GetSavedProperties().m_TexEnvs[2].m_Texture = textures[1];
    const InstanceID materialID = material.GetInstanceID();
    GameObject& user = MakeUser(materialID);

    CollectUnusedAssets(false);
    EXPECT_TRUE(IsLoaded(materialID));
    EXPECT_TRUE(IsLoaded(textures[0]));
    EXPECT_TRUE(IsLoaded(textures[1]));

    DestroyObjectHighLevel(&user);
    CollectUnusedAssets(false);
    EXPECT_FALSE(IsLoaded(materialID));
    EXPECT_FALSE(IsLoaded(textures[0]));
    EXPECT_FALSE(IsLoaded(textures[1]));
}

TEST_F(CollectUnusedAssetsTest, GlobalManagersStayAndASceneManagerSlotIsNoRoot)
{
    // Both objects are of the same class and neither is referenced; they differ only in the slot
    // they are put in, so the slot alone decides the outcome.
    DelayedCallManager& global = Make<DelayedCallManager>();
    DelayedCallManager& perScene = Make<DelayedCallManager>();
    const InstanceID globalID = global.GetInstanceID();
    const InstanceID perSceneID = perScene.GetInstanceID();
    SetManagerPtrInContext(kPerformanceReportingManager, &global);
    SetManagerPtrInContext(kOcclusionCullingSettings, &perScene);
    CollectUnusedAssets(false);
    // Both slots are emptied before the checks: one manager has just been unloaded, and teardown
    // destroys the other, so either slot would be left with a dangling pointer.
    SetManagerPtrInContext(kPerformanceReportingManager, nullptr);
    SetManagerPtrInContext(kOcclusionCullingSettings, nullptr);
    EXPECT_TRUE(IsLoaded(globalID));
    EXPECT_FALSE(IsLoaded(perSceneID));
}

TEST_F(CollectUnusedAssetsTest, KeepLoadedBundleAndRegisteredRootsStay)
{
    DeletionProbe& keep = Make<DeletionProbe>();
    keep.SetHideFlags(32);
    DeletionProbe& bundle = Make<DeletionProbe>();
    ReferenceHolder& bundleContent = Make<ReferenceHolder>();
    // Makes DeletionProbe count as the bundle class and reports bundleContent as a loaded bundle's
    // object. It lives on the stack, so it has to be uninstalled before the test returns.
    AssetBundleTypeOnly bundles(DeletionProbe::GetClassType(), bundleContent.GetInstanceID());
    ReferenceHolder& registered = Make<ReferenceHolder>();
    const InstanceID reachedFromRegistered = Make<TestLight>().GetInstanceID();
    registered.reference = reachedFromRegistered;

    struct Roots
    {
        static void Mark(const void* root, GenericSlowGarbageCollector& collector)
        {
            // Marks just the registered object. The light it refers to is then reached by
            // following its reference, which is what the last check of the first run relies on.
            MarkInstanceIDReachable(static_cast<const ReferenceHolder*>(root)->GetInstanceID(), collector);
        }
    };
    SetIAssetBundle(&bundles);
    GlobalCallbacks::Get().extraUnusedAssetRoots.Register(&Roots::Mark, &registered);
    CollectUnusedAssets(false);
    // Removed with the same function and pointer pair it was registered with, so that no later
    // collection calls back with a pointer to an object that has been destroyed.
    GlobalCallbacks::Get().extraUnusedAssetRoots.Unregister(&Roots::Mark, &registered);
    SetIAssetBundle(nullptr);

    EXPECT_TRUE(IsLoaded(keep));
    // Asset-bundle objects themselves, of the bundle's class, are never candidates.
    EXPECT_TRUE(IsLoaded(bundle));
    EXPECT_TRUE(IsLoaded(bundleContent));
    EXPECT_TRUE(IsLoaded(registered));
    // A component without a game object is reached like any asset.
    EXPECT_TRUE(IsLoaded(reachedFromRegistered));

    const InstanceID keepID = keep.GetInstanceID();
    // By the second run the flag is cleared and the bundle module is uninstalled as well, so
    // nothing is left to keep this object.
    keep.SetHideFlags(0);
    CollectUnusedAssets(false);
    EXPECT_FALSE(IsLoaded(keepID));
}

TEST_F(CollectUnusedAssetsTest, PersistentPrefabsKeepTheirPartsTogether)
{
    GameObject& prefab = Make<GameObject>();
    Transform& transform = Make<Transform>();
    ASSERT_TRUE(AddComponent(prefab, transform));
    ReferencingComponent& part = Make<ReferencingComponent>();
    ASSERT_TRUE(AddComponent(prefab, part));
    ReferenceHolder& holder = Make<ReferenceHolder>();
    // Persistence sets these apart from the game objects MakeUser builds: a persistent game object
    // is no root and stays only while something reaches it.
    for (Object* object : std::vector<Object*>{&prefab, &transform, &part, &holder})
        Object::SetIsPersistent(object, true);
    const InstanceID prefabID = prefab.GetInstanceID();
    const InstanceID partID = part.GetInstanceID();

    // Referenced through one component, the whole prefab stays.
    holder.reference = part.GetInstanceID();
    // The chain is user, holder, part. The prefab and its transform are not on it, so they can
    // stay only by way of the part's game object.
    MakeUser(holder.GetInstanceID());
    CollectUnusedAssets(false);
    EXPECT_TRUE(IsLoaded(prefabID));
    EXPECT_TRUE(IsLoaded(transform));
    EXPECT_TRUE(IsLoaded(part));

    // Unreferenced, it is unloaded as a whole.
    holder.reference = kInstanceIDNone;
    // The holder itself is still referenced by the user; just its link to the prefab was cut.
    CollectUnusedAssets(false);
    EXPECT_FALSE(IsLoaded(prefabID));
    EXPECT_FALSE(IsLoaded(partID));
}

TEST_F(CollectUnusedAssetsTest, ALoadDuringMarkingIsReported)
{
    struct Loader
    {
        // Stands in for code that loads an object while the collector marks.
        static void Mark(const void* made, GenericSlowGarbageCollector&)
        {
            Object* loaded = Object::Produce(DeletionProbe::GetClassType(), DeletionProbe::GetClassType(), 0,
                                             kMemBaseObject, kCreateObjectDefault);
            // The registered pointer is the fixture's m_Made, which is not const, so casting the
            // const away is valid. Adding the id there lets teardown destroy the object, and since
            // this test makes nothing else it is also the last entry checked below.
            static_cast<std::vector<InstanceID>*>(const_cast<void*>(made))->push_back(loaded->GetInstanceID());
        }
    };
    // Has to exist before the collection, because it counts the messages logged during its
    // lifetime.
    LogCapture log;
    GlobalCallbacks::Get().extraUnusedAssetRoots.Register(&Loader::Mark, &m_Made);
    CollectUnusedAssets(false);
    GlobalCallbacks::Get().extraUnusedAssetRoots.Unregister(&Loader::Mark, &m_Made);
    EXPECT_EQ(1u, log.CountMessage("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause "
                                   "deadlocks or crashes."));
    // The object loaded during marking was no candidate of that run.
    EXPECT_TRUE(IsLoaded(m_Made.back()));
}

TEST_F(CollectUnusedAssetsTest, WithTheManagedWalkAssetsHeldOnlyByScriptsStay)
{
    // Comes first: the script classes, wrappers and coroutine used below all need the runtime.
    EnsureTestScriptingRuntime();
    // Coroutines run through the script manager's common classes.
    MonoManager* manager = nullptr;
    {
        // The capture covers just the creation of the manager, so messages logged by the rest of
        // the test are not swallowed.
        LogCapture quiet;
        manager = CreateLoadedScriptManager("LifetimeTests.dll");
    }
    ASSERT_NE(manager, nullptr);
    // The manager was not created through Make, so its id is added by hand for teardown.
    m_Made.push_back(manager->GetInstanceID());
    ScriptingClassPtr scriptClass = HoldingScriptClass();
    ScriptingClassPtr engineObject = GetCoreScriptingClasses()->Object;
    GameObject& gameObject = Make<GameObject>();
    gameObject.OnCreatedOrLoaded(0);
    ASSERT_TRUE(AddComponent(gameObject, Make<Transform>()));
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    // Assigning the class also creates the managed instance, as the next check confirms; the
    // script's fields can be reached only after this.
    behaviour.AssignScriptClass(scriptClass);
    ASSERT_NE(behaviour.GetInstance(), nullptr);
    ASSERT_TRUE(AddComponent(gameObject, behaviour));
    gameObject.Activate();

    // Held by the script's field, by a script class's static field, and by the enumerator of a
    // coroutine the script runs, which only the coroutine's handle keeps.
    DeletionProbe& byField = Make<DeletionProbe>();
    DeletionProbe& byStatic = Make<DeletionProbe>();
    DeletionProbe& byCoroutine = Make<DeletionProbe>();
    // The managed instance is viewed through the native struct, which works because
    // HoldingScriptClass registers its field and instance size from that same struct.
    auto& script = *reinterpret_cast<HoldingScript*>(behaviour.GetInstance());
    // Creates a managed wrapper of the engine's base object class around a native object. Holding
    // the wrapper is the only link from managed code to the asset.
    auto wrap = [engineObject](Object& object)
    { return reinterpret_cast<Managed::System::Object*>(ScriptingObjectNewForObject(engineObject, &object)); };
    script.held = wrap(byField);
    HoldingScript::s_Held = wrap(byStatic);
    DelayedCallManager& delayedCalls = Make<DelayedCallManager>();
    SetManagerPtrInContext(kDelayedCallManager, &delayedCalls);
    auto* routine = reinterpret_cast<HoldingRoutine*>(ScriptingObjectNew(TorvicClassOf<HoldingRoutine>()));
    routine->held = wrap(byCoroutine);
    Coroutine* coroutine = nullptr;
    ASSERT_TRUE(behaviour.StartCoroutineFromEnumerator(routine, nullptr, &coroutine));
    ASSERT_NE(coroutine, nullptr);
    // Drops the local reference, so the check on byCoroutine does not lean on this variable.
    routine = nullptr;
    const InstanceID byFieldID = byField.GetInstanceID();
    const InstanceID byStaticID = byStatic.GetInstanceID();
    const InstanceID byCoroutineID = byCoroutine.GetInstanceID();
    // Has no wrapper and no reference, and so shows that the managed walk does not simply keep
    // everything.
    const InstanceID unused = Make<DeletionProbe>().GetInstanceID();

    CollectUnusedAssets(true);
    EXPECT_TRUE(IsLoaded(byFieldID));
    EXPECT_TRUE(IsLoaded(byStaticID));
    EXPECT_TRUE(IsLoaded(byCoroutineID));
    EXPECT_FALSE(IsLoaded(unused));
    EXPECT_TRUE(IsLoaded(behaviour));

    // Without the managed walk nothing serialized refers to them.
    HoldingScript::s_Held = nullptr;
    // The script's field and the coroutine's enumerator still hold their wrappers here, yet those
    // assets go too, because a run without the walk does not look at managed references.
    CollectUnusedAssets(false);
    EXPECT_FALSE(IsLoaded(byFieldID));
    EXPECT_FALSE(IsLoaded(byStaticID));
    EXPECT_FALSE(IsLoaded(byCoroutineID));
    // The wrapper outlived its native object, so the field is cleared. The coroutine is then
    // stopped while the delayed-call manager is still installed, and the slot is emptied before
    // teardown destroys that manager.
    script.held = nullptr;
    behaviour.StopAllCoroutines();
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
}
