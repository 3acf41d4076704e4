/*
 * Sets up physics tests at two levels: a global environment starts the job system, object model
 * and manager context once, and each test gets its own physics module and manager. Helpers build
 * objects through Produce, which records their instance IDs. Teardown destroys them in reverse,
 * with the manager after everything that may still use it, and then stops the module.
 */
#include "Modules/Physics/PhysicsTestFixture.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Jobs/JobSystem.h"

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
                RegisterMeshClass(registry);
                RegisterMeshFilterClass(registry);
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
// Registered during static initialization, so it is in place before the tests run. The test
// framework takes ownership of the environment and deletes it.
testing::Environment* const g_PhysicsEnvironment = testing::AddGlobalTestEnvironment(new PhysicsEnvironment);
} // namespace

void PhysicsTest::SetUp()
{
    PhysicsMessageRecorder::Received().clear();
    InitializePhysicsModule();
    m_Manager = &Produce<PhysicsManager>();
    m_Manager->Reset();
    // The manager goes into its context slot before its load callback runs, so lookups through the
    // context already find it there.
    SetManagerPtrInContext(kPhysicsManager, m_Manager);
    m_Manager->OnCreatedOrLoaded(0);
}

void PhysicsTest::TearDown()
{
    // Going backwards destroys components before the object they were added to. IDs are looked up
    // again because destroying one object can already have removed another. The manager is in the
    // list too, being made by Produce, and is skipped until the end.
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
    // Set after parenting, so the given position is the final world position whatever the parent's
    // own pose.
    transform.SetPosition(position);
    gameObject.Activate();
    return gameObject;
}

BoxCollider& PhysicsTest::AddBox(GameObject& gameObject, const Vector3f& size)
{
    BoxCollider& box = Produce<BoxCollider>();
    // Reset comes before the size, because it would put the defaults back over it. Both come
    // before AddComponent, so the box is added with its final size.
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
    // Calls Simulate directly, so tests step even with automatic simulation off.
    for (int32_t i = 0; i < count; ++i)
        m_Manager->Simulate(step);
}
