/*
 * Sets up the object model for the object-lifetime test executable and supplies the bodies of its
 * test classes. A global test environment, added during static initialisation, registers the
 * requirement table and the classes before the first test and cleans up after the last. The probes
 * report what happens to them through two process-wide records, a pair of atomic counters and a
 * text log. Nothing here resets either one, so a test has to clear them or compare against an
 * earlier value.
 */
#include "Runtime/Misc/ObjectLifetime/ObjectLifetimeTestClasses.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

namespace
{
// Ids far above the player's classes.
constexpr PersistentTypeID kFirstTestClassID = 910000;

// The fallback covers a probe that is not attached to a game object.
std::string NameOf(const LifetimeProbe& probe)
{
    return probe.GetGameObjectPtr() != nullptr ? probe.GetGameObjectPtr()->GetName() : "?";
}

// Logs first, then reacts, so entries caused by the reaction follow the message that triggered it.
// Value 3 sent to a probe on "A" gives "A:message 3". If both ids are set, the deactivation comes
// before the destruction.
void OnBroadcast(Object* receiver, int32_t, MessageData& data)
{
    LifetimeProbe& probe = *static_cast<LifetimeProbe*>(receiver);
    GetLifetimeLog().push_back(NameOf(probe) + ":message " + std::to_string(data.data));
    if (probe.deactivateOnMessage != kInstanceIDNone)
    {
        // The target may already be gone, so the lookup is checked. The id has to be that of a
        // game object, because the cast is not verified.
        if (Object* other = LookUpRegistered(probe.deactivateOnMessage))
            static_cast<GameObject*>(other)->SetActive(false);
    }
    if (probe.destroyOnMessage != kInstanceIDNone)
        DestroyObjectHighLevel(LookUpRegistered(probe.destroyOnMessage));
}

// In each pair the first class is the dependent one and the second is the component it requires.
ModuleClassPair g_Pairs[] = {{&ProbeDependent::s_RuntimeType, &LifetimeProbe::s_RuntimeType},
                             {&ScriptDependent::s_RuntimeType, &MonoBehaviour::s_RuntimeType}};
// The count is written by hand and has to match the number of pairs above.
const ModuleClassPairTable g_Table{g_Pairs, 2};

class ObjectLifetimeEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // Added before the object model starts, so the requirements are in place by then. The
        // registry is given a pointer, which is why the table is a static object.
        GetModuleRegistry().classTables.push_back(&g_Table);
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMonoBehaviourClass(registry);
                RegisterMaterialClasses(registry);
                REGISTER_CLASS(DeletionProbe);
                REGISTER_CLASS(LifetimeProbe);
                REGISTER_CLASS(ProbeDependent);
                REGISTER_CLASS(ScriptDependent);
                REGISTER_CLASS(TestCamera);
                REGISTER_CLASS(TestLight);
                REGISTER_CLASS(ReferenceHolder);
                REGISTER_CLASS(ReferencingComponent);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The test framework takes ownership of the environment and deletes it. The variable exists just
// to make the call run before main, ahead of the test run.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ObjectLifetimeEnvironment);
} // namespace

ScriptingClassPtr HoldingScriptClass()
{
    using Managed::ObjectLifetimeTests::HoldingScript;
    TorvicImage* image = torvic_image_create("LifetimeTests.dll");
    // Lets the function be called repeatedly: the first call defines the class, later ones return
    // that same class instead of defining it twice.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, "Game", "HoldingScript"))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, "Game", "HoldingScript",
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<HoldingScript> builder(klass);
    builder.Field("held", &HoldingScript::held, kTorvicFieldPrivate);
    builder.StaticField("s_Held", &HoldingScript::s_Held, kTorvicFieldPrivate);
    // Instances are allocated by this size, so it has to cover the whole native struct; anything
    // smaller would put the held field outside the object.
    klass->instanceSize = static_cast<int32_t>(sizeof(HoldingScript));
    return klass;
}

namespace Managed::ObjectLifetimeTests
{
TORVIC_CLASS("LifetimeTests.dll", HoldingRoutine, System::Object, "Game", "HoldingRoutine", kTorvicTypePublic)
{
    Implements<System::Collections::IEnumerator>();
    Field("held", &HoldingRoutine::held, kTorvicFieldPrivate);
    Virtual<&HoldingRoutine::MoveNext>("MoveNext");
    Virtual<&HoldingRoutine::get_Current>("get_Current");
    Virtual<&HoldingRoutine::Reset>("Reset");
}
} // namespace Managed::ObjectLifetimeTests

// Ids are the base plus a fixed offset, 910001 to 910008 here. A new class needs an offset that is
// not yet taken.
IMPLEMENT_OBJECT_CLASS(DeletionProbe, EditorExtension, "Core", kFirstTestClassID + 1, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(LifetimeProbe, Vorun::Component, "LifetimeProbe", "", "Core", kFirstTestClassID + 2,
                            kClassFlagsNone, (TypeCallbacks{&LifetimeProbe::InitializeClass, nullptr, nullptr}))

IMPLEMENT_OBJECT_CLASS(ProbeDependent, Vorun::Component, "Core", kFirstTestClassID + 3, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(TestCamera, Behaviour, "Camera", "", "Core", kFirstTestClassID + 4, kClassFlagsNone,
                            TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS_FULL(TestLight, Vorun::Component, "Light", "", "Core", kFirstTestClassID + 5, kClassFlagsNone,
                            TypeCallbacks{})
IMPLEMENT_OBJECT_CLASS(ReferenceHolder, EditorExtension, "Core", kFirstTestClassID + 6, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(ReferencingComponent, Vorun::Component, "Core", kFirstTestClassID + 7, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(ScriptDependent, Vorun::Component, "Core", kFirstTestClassID + 8, kClassFlagsNone)

namespace
{
// Shared by both reference classes. Transferring the id as an object reference is what makes it
// visible to code that walks serialized references.
template <typename Holder, typename Transfer> void TransferReference(Holder& holder, Transfer& transfer)
{
    transfer.TransferObjectReference("m_Reference", "PPtr<Object>", holder.reference);
}
} // namespace

IMPLEMENT_TRANSFER_FIELDS(ReferenceHolder, EditorExtension, TransferReference)
IMPLEMENT_TRANSFER_FIELDS(ReferencingComponent, Vorun::Component, TransferReference)

DeletionRecord& GetDeletionRecord()
{
    static DeletionRecord record;
    return record;
}

std::vector<std::string>& GetLifetimeLog()
{
    static std::vector<std::string> log;
    return log;
}

DeletionProbe::~DeletionProbe()
{
    // Waits before counting, so neither counter moves until the gate is signalled. The semaphore
    // has to outlive the probe.
    if (gate != nullptr)
        gate->WaitForSignal();
    // Raised before the total, so whoever has seen a deletion in the total also finds it in the
    // main-thread count. Three deletions with one on the main thread end as 3 and 1.
    if (CurrentThread::IsMainThread())
        GetDeletionRecord().destroyedOnMainThread.fetch_add(1);
    GetDeletionRecord().destroyed.fetch_add(1);
}

LifetimeProbe::~LifetimeProbe()
{
    if (CurrentThread::IsMainThread())
        GetDeletionRecord().destroyedOnMainThread.fetch_add(1);
    GetDeletionRecord().destroyed.fetch_add(1);
}

void LifetimeProbe::OnBeforeDestroy()
{
    // Logged before the nested destruction, so this probe's entry precedes those of the object it
    // destroys.
    GetLifetimeLog().push_back(NameOf(*this) + ":before destroy");
    if (destroyOnBeforeDestroy != kInstanceIDNone)
        DestroyObjectHighLevel(LookUpRegistered(destroyOnBeforeDestroy));
}

void LifetimeProbe::Deactivate(int32_t deactivationMode)
{
    GetLifetimeLog().push_back(NameOf(*this) + ":deactivate " + std::to_string(deactivationMode));
    if (destroyOnDeactivate != kInstanceIDNone)
        DestroyObjectHighLevel(LookUpRegistered(destroyOnDeactivate));
}

void LifetimeProbe::InitializeClass()
{
    // Run as the class's initialise callback. The message is registered with an int parameter,
    // matching OnBroadcast, which prints the data as a number.
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnLevelWasLoaded, &OnBroadcast, &BuiltinType::Int);
}
