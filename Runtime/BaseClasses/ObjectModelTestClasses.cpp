#include "Runtime/BaseClasses/ObjectModelTestClasses.h"

#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Serialize/TransferKinds.h"

#include <gtest/gtest.h>

namespace
{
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
    return static_cast<TestScriptReceiver*>(receiver)->willReact;
}

// Ids far above the player's classes.
constexpr PersistentTypeID kFirstTestClassID = 900000;
} // namespace

TestObjectCounters& GetTestObjectCounters()
{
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

void TestReceiver::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnLayersChanged, &RecordCallback, nullptr);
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
        TypeRegistry& registry = GetTypeRegistry();
        RegisterAllClasses(registry);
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
        registry.Initialize();
        GetMessageHandler().Initialize(Object::GetClassType());
        registry.CallInitializeClass();
        registry.CallPostInitializeClass();
        GetMessageHandler().ResolveCallbacks();
    }
    void TearDown() override
    {
        GetMessageHandler().Cleanup();
        GetTypeRegistry().CallCleanupClass();
    }
};

testing::Environment* const g_ObjectModelEnvironment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
} // namespace
