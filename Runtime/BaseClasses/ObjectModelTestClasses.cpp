/*
 * Registers the test classes with the object model and records what reaches them. The global
 * environment starts the object model with these classes added; during that start-up their
 * initialise callbacks install message handlers, which append to one process-wide list. The
 * lifecycle counters are process-wide too, so a test has to reset whatever it wants to count from
 * zero. DestroyMadeObjects is the tests' clean-up, working from instance ids rather than pointers.
 */
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <gtest/gtest.h>

namespace
{
// The last field tells the two recorders apart: false for a callback set for one message, true for
// the general handler below.
void RecordCallback(Object* receiver, int32_t messageIndex, MessageData& data)
{
    GetReceivedMessages().push_back({receiver, messageIndex, data.data, false});
}

void RecordGeneralHandler(Object* receiver, int32_t messageIndex, MessageData& data)
{
    GetReceivedMessages().push_back({receiver, messageIndex, data.data, true});
}

bool ScriptReceiverWillReact(Object* receiver, int32_t, MessageData&)
{
    // The cast holds because this function is installed only for TestScriptReceiver's class.
    return static_cast<TestScriptReceiver*>(receiver)->willReact;
}

// Ids far above the player's classes.
constexpr PersistentTypeID kFirstTestClassID = 900000;
} // namespace

TestObjectCounters& GetTestObjectCounters()
{
    // Built on the first call, so it is usable whatever order the static objects of other files
    // are constructed in.
    static TestObjectCounters counters;
    return counters;
}

std::vector<ReceivedMessage>& GetReceivedMessages()
{
    static std::vector<ReceivedMessage> messages;
    return messages;
}

IMPLEMENT_OBJECT_CLASS(TestTransform, EditorExtension, "Core", kFirstTestClassID + 4, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(TestRectTransform, TestTransform, "Core", kFirstTestClassID + 224, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(TestCamera, EditorExtension, "Core", kFirstTestClassID + 20, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(TestTexture, NamedObject, "Core", kFirstTestClassID + 28, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(TestMesh, NamedObject, "Core", kFirstTestClassID + 43, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(TestMaterial, NamedObject, "Core", kFirstTestClassID + 21, kClassFlagsNone)

namespace
{
template <typename Transfer> void TransferTestMaterial(TestMaterial& material, Transfer& transfer)
{
    // Only this reference is passed the strong flag; the mesh goes without it, so code that
    // collects references can tell the two kinds apart.
    transfer.TransferObjectReference("m_Other", "PPtr<Material>", material.m_Other, kTransferMetaStrongReference);
    transfer.TransferObjectReference("m_Mesh", "PPtr<Mesh>", material.m_Mesh);
}
} // namespace
IMPLEMENT_TRANSFER_FIELDS(TestMaterial, NamedObject, TransferTestMaterial)
IMPLEMENT_OBJECT_CLASS_FULL(TestReceiver, EditorExtension, "TestReceiver", "", "Core", kFirstTestClassID + 100,
                            kClassFlagsNone, (TypeCallbacks{&TestReceiver::InitializeClass, nullptr, nullptr}))
IMPLEMENT_OBJECT_CLASS(TestDerivedReceiver, TestReceiver, "Core", kFirstTestClassID + 101, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(TestScriptReceiver, EditorExtension, "TestScriptReceiver", "", "Core",
                            kFirstTestClassID + 114, kClassFlagsNone,
                            (TypeCallbacks{&TestScriptReceiver::InitializeClass, nullptr, nullptr}))
IMPLEMENT_OBJECT_CLASS(TestSilentObject, EditorExtension, "Core", kFirstTestClassID + 115, kClassFlagsNone)

namespace
{
const RuntimeType* g_TagManagerTypeAtClassInitialization = nullptr;
} // namespace

const RuntimeType* GetTagManagerTypeAtClassInitialization() { return g_TagManagerTypeAtClassInitialization; }

void TestReceiver::InitializeClass()
{
    // Start-up fills the manager context before it runs the initialise callbacks. Keeping the
    // value seen here lets a test check that order afterwards.
    g_TagManagerTypeAtClassInitialization = GetManagerContext().types[kTagManager];
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnLayersChanged, &RecordCallback, nullptr);
    // The last argument is the type of the message's parameter: a float for this message, none for
    // the one above.
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnJointBreak, &RecordCallback, &BuiltinType::Float);
}

void TestScriptReceiver::InitializeClass()
{
    GetMessageHandler().SetGeneralHandler(GetClassType(), &RecordGeneralHandler, &ScriptReceiverWillReact);
}

namespace
{
// Engine start-up order around the object model; the registry and tables already exist.
class ObjectModelEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The lambda runs after the start-up classes are registered and before the registry is
        // initialised, so the test classes are numbered together with them.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                REGISTER_CLASS(TestTransform);
                REGISTER_CLASS(TestRectTransform);
                REGISTER_CLASS(TestCamera);
                REGISTER_CLASS(TestTexture);
                REGISTER_CLASS(TestMesh);
                REGISTER_CLASS(TestMaterial);
                REGISTER_CLASS(TestReceiver);
                REGISTER_CLASS(TestDerivedReceiver);
                REGISTER_CLASS(TestScriptReceiver);
                REGISTER_CLASS(TestSilentObject);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};

// Static initialisation adds the environment before the tests run. GoogleTest takes ownership and
// deletes it, so nothing here may.
testing::Environment* const g_ObjectModelEnvironment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
} // namespace

void DestroyMadeObjects(std::vector<InstanceID>& made)
{
    // The loop below appends to made, which can reallocate it and invalidate its iterators, so the
    // walk goes over a copy.
    const std::vector<InstanceID> listed = made;
    for (InstanceID id : listed)
    {
        Object* object = ResolvePPtr(id);
        if (object == nullptr || !object->Is(GameObject::GetClassType()))
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            made.push_back(gameObject.GetComponentAtIndex(i).GetInstanceID());
    }
    // Pass 0 destroys everything except game objects, pass 1 what is left. A component both listed
    // by the test and appended above occurs twice; its second id no longer resolves and is
    // skipped.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (InstanceID id : made)
        {
            Object* object = ResolvePPtr(id);
            if (object != nullptr && (pass == 1 || !object->Is(GameObject::GetClassType())))
                DestroySingleObject(object);
        }
    }
    made.clear();
}
