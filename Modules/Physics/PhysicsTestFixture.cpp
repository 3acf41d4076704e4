#include "Modules/Physics/PhysicsTestFixture.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Jobs/JobSystem.h"

IMPLEMENT_OBJECT_CLASS_FULL(PhysicsMessageRecorder, Vorun::Component, "PhysicsMessageRecorder", "", "Physics", 910001,
                            kClassFlagsNone,
                            (TypeCallbacks{&PhysicsMessageRecorder::InitializeClass, nullptr, nullptr}))

std::vector<RecordedPhysicsMessage>& PhysicsMessageRecorder::Received()
{
    static std::vector<RecordedPhysicsMessage> received;
    return received;
}

bool PhysicsMessageRecorder::Handles(int32_t messageIndex) const
{
    for (const MessageIdentifier* message : handled)
        if (message->GetMessageIndex() == messageIndex)
            return true;
    return false;
}

uint32_t PhysicsMessageRecorder::GetHandledMessageMask() const
{
    uint32_t mask = 0;
    for (const MessageIdentifier* message : handled)
        if (message->HasOption(MessageIdentifier::kUseNotificationManager))
            mask |= 1u << (message->GetMessageIndex() % 32);
    return mask;
}

void PhysicsMessageRecorder::InitializeClass()
{
    GetMessageHandler().SetGeneralHandler(
        GetClassType(),
        [](Object* receiver, int32_t index, MessageData& data)
        {
            auto& recorder = *static_cast<PhysicsMessageRecorder*>(receiver);
            if (!recorder.Handles(index))
                return;
            RecordedPhysicsMessage record;
            record.message = &GetMessageHandler().GetMessageByIndex(index);
            record.receiver = recorder.GetGameObject().GetName();
            if (data.type == &BuiltinType::Collision)
                record.collision = *data.GetData<Collision*>();
            else if (data.type == Collider::GetClassType())
                record.collider = data.GetData<Collider*>();
            Received().push_back(record);
            if (recorder.onMessage)
                recorder.onMessage(Received().back());
        },
        [](Object* receiver, int32_t index, MessageData&)
        { return static_cast<PhysicsMessageRecorder*>(receiver)->Handles(index); });
}

namespace
{
class PhysicsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeJobSystem();
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterPhysicsClasses(registry);
                REGISTER_CLASS(PhysicsMessageRecorder);
            });
        InitializeManagerContext();
    }
    void TearDown() override
    {
        CleanupObjectModel();
        ShutdownJobSystem();
    }
};
testing::Environment* const g_PhysicsEnvironment = testing::AddGlobalTestEnvironment(new PhysicsEnvironment);
} // namespace

void PhysicsTest::SetUp()
{
    PhysicsMessageRecorder::Received().clear();
    InitializePhysicsModule();
    m_Manager = &Produce<PhysicsManager>();
    m_Manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, m_Manager);
    m_Manager->OnCreatedOrLoaded(0);
}

void PhysicsTest::TearDown()
{
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        if (Object* object = LookUpRegistered(*it); object != nullptr && object != m_Manager)
            DestroySingleObject(object);
    }
    DestroySingleObject(m_Manager);
    SetManagerPtrInContext(kPhysicsManager, nullptr);
    CleanupPhysicsModule();
}

GameObject& PhysicsTest::MakeObject(const char* name, const Vector3f& position, Transform* parent)
{
    GameObject& gameObject = Produce<GameObject>();
    gameObject.SetName(name);
    gameObject.OnCreatedOrLoaded(0);
    Transform& transform = Produce<Transform>();
    EXPECT_TRUE(AddComponent(gameObject, transform));
    if (parent != nullptr)
        transform.SetParent(parent);
    transform.SetPosition(position);
    gameObject.Activate();
    return gameObject;
}

BoxCollider& PhysicsTest::AddBox(GameObject& gameObject, const Vector3f& size)
{
    BoxCollider& box = Produce<BoxCollider>();
    box.Reset();
    box.SetSize(size);
    EXPECT_TRUE(AddComponent(gameObject, box));
    return box;
}

Rigidbody& PhysicsTest::AddBody(GameObject& gameObject, float mass)
{
    Rigidbody& body = Produce<Rigidbody>();
    body.Reset();
    body.SetMass(mass);
    EXPECT_TRUE(AddComponent(gameObject, body));
    return body;
}

PhysicsMessageRecorder& PhysicsTest::AddRecorder(GameObject& gameObject, std::vector<const MessageIdentifier*> handled)
{
    PhysicsMessageRecorder& recorder = Produce<PhysicsMessageRecorder>();
    recorder.handled = std::move(handled);
    EXPECT_TRUE(AddComponent(gameObject, recorder));
    return recorder;
}

void PhysicsTest::Step(int32_t count, float step)
{
    for (int32_t i = 0; i < count; ++i)
        m_Manager->Simulate(step);
}
