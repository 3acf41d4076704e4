// "OnParticleCollision" after a frame of the update manager, to both sides of each collision.
#include "Modules/ParticleSystem/ParticleCollisionRecorder.h"
#include "Modules/ParticleSystem/ParticleSystemFrameTest.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// InitializeClass goes in as the first type callback, so the recorder's message handler comes with
// the class registration and no test installs it.
IMPLEMENT_OBJECT_CLASS_FULL(ParticleCollisionRecorder, Vorun::Component, "ParticleCollisionRecorder", "",
                            "ParticleSystem", 927001, kClassFlagsNone,
                            (TypeCallbacks{&ParticleCollisionRecorder::InitializeClass, nullptr, nullptr}))

void ParticleCollisionRecorder::InitializeClass()
{
    // The first function records a message and the second says which message indices the type
    // takes. Both messages share one handler and are told apart by index.
    GetMessageHandler().SetGeneralHandler(
        GetClassType(),
        [](Object* receiver, int32_t index, MessageData& data)
        {
            const std::string name = static_cast<ParticleCollisionRecorder*>(receiver)->GetGameObject().GetName();
            // The restrictions are stored before the message is looked at, so a collision message
            // whose argument is not a GameObject lengthens this list but not Received(). The tests
            // compare both lists and would notice.
            Restrictions().push_back(GetExecutionRestrictions());
            if (index == kOnParticleTrigger.GetMessageIndex())
                Received().emplace_back(name, "");
            else if (index == kOnParticleCollision.GetMessageIndex() && data.type == GameObject::GetClassType())
                Received().emplace_back(name, data.GetData<GameObject*>()->GetName());
        },
        [](Object*, int32_t index, MessageData&)
        { return index == kOnParticleCollision.GetMessageIndex() || index == kOnParticleTrigger.GetMessageIndex(); });
}

void RegisterParticleCollisionRecorder(TypeRegistry& registry) { REGISTER_CLASS(ParticleCollisionRecorder); }

namespace
{
class ParticleCollisionMessagesTest : public ParticleSystemFrameTest
{
  protected:
    // The recorder is produced as an engine object, not on the stack, so it is kept in m_Recorders
    // and has to be destroyed explicitly.
    ParticleCollisionRecorder& Attach(GameObject& gameObject)
    {
        auto* recorder = static_cast<ParticleCollisionRecorder*>(
            Object::Produce(ParticleCollisionRecorder::GetClassType(), ParticleCollisionRecorder::GetClassType(),
                            kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        GameObject::AddComponentInternal(gameObject, *recorder);
        m_Recorders.push_back(recorder);
        return *recorder;
    }
    // The two lists are function statics and outlive the fixture. Left filled, they would leak one
    // test's messages into the next.
    void TearDown() override
    {
        for (ParticleCollisionRecorder* recorder : m_Recorders)
            DestroySingleObject(recorder);
        ParticleCollisionRecorder::Received().clear();
        ParticleCollisionRecorder::Restrictions().clear();
        ParticleSystemFrameTest::TearDown();
    }
    std::vector<ParticleCollisionRecorder*> m_Recorders;
};

// One particle falling onto a plane: world space, no emission of its own.
void AddFallingParticle(ParticleSystem& system)
{
    ParticleStore& store = system.GetParticles();
    // Room for 32 is reserved, but the store holds one particle, whose fields are then written by
    // hand at index 0.
    store.Reserve(32);
    store.Resize(1);
    for (int axis = 0; axis < 3; ++axis)
    {
        // The particle starts at height 0.3 and moves down at 1 unit per second. Half its size of
        // 1 is 0.5, so a sphere of that radius already overlaps the plane y = 0.
        store.position[axis][0] = axis == 1 ? 0.3f : 0.0f;
        store.velocity[axis][0] = axis == 1 ? -1.0f : 0.0f;
        store.animatedVelocity[axis][0] = 0.0f;
    }
    store.size[0][0] = 1.0f;
    store.agePercent[0] = 0.0f;
    // An inverse of 0.1 is a lifetime of 10 s, long compared with the one to three frames a test
    // runs.
    store.inverseStartLifetime[0] = 0.1f;
    store.randomSeed[0] = 1u;
}
} // namespace

TEST_F(ParticleCollisionMessagesTest, BothSidesHearOfEachCollidingBody)
{
    struct Case
    {
        const char* name;
        bool collisionMessages;
        std::vector<std::pair<std::string, std::string>> received;
    };
    // The order matters: the system's own object hears first, with the body as argument, then the
    // body hears with the system as argument.
    const Case cases[] = {
        {"with messages", true, {{"Sparks", "Floor"}, {"Floor", "Sparks"}}},
        {"without messages", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject sparks, floor;
        sparks.gameObject.SetName("Sparks");
        floor.gameObject.SetName("Floor");
        Attach(sparks.gameObject);
        Attach(floor.gameObject);
        ParticleSystem& system = sparks.system;
        // In world space the hand-written position is a world position, directly comparable with
        // the floor's transform.
        system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
        // With emission off, the particle added below is the only one, so one body gives exactly
        // one pair of messages.
        system.GetModules().emissionModule.enabled = false;
        CollisionModule& collision = system.GetModules().collisionModule;
        collision.enabled = true;
        collision.planes[0] = floor.transform.GetInstanceID();
        collision.collisionMessages = c.collisionMessages;
        system.Play(true);
        AddFallingParticle(system);
        AdvanceOneFrame();
        // The lists are read straight after this call, so the messages have to be out by the time
        // it returns.
        GetParticleSystemUpdateManagerIfExists()->UpdateAllImmediately();
        EXPECT_EQ(ParticleCollisionRecorder::Received(), c.received);
        // Immediate destruction is refused while the messages go out, and allowed again after.
        EXPECT_EQ(ParticleCollisionRecorder::Restrictions(),
                  std::vector<uint32_t>(c.received.size(), kExecutionRestrictionNoImmediateDestroy));
        EXPECT_EQ(GetExecutionRestrictions(), 0u);
        ParticleCollisionRecorder::Received().clear();
        ParticleCollisionRecorder::Restrictions().clear();
        // The recorders go while this case's game objects still exist. The vector is then emptied
        // so that TearDown does not destroy them a second time.
        for (ParticleCollisionRecorder* recorder : m_Recorders)
            DestroySingleObject(recorder);
        m_Recorders.clear();
    }
}

// The trigger message goes out after every update while the module is on, then the lists are
// emptied and the ages capped.
TEST_F(ParticleCollisionMessagesTest, TheTriggerMessageFollowsEveryUpdate)
{
    ParticleSystemObject sparks;
    sparks.gameObject.SetName("Sparks");
    Attach(sparks.gameObject);
    ParticleSystem& system = sparks.system;
    system.GetModules().emissionModule.enabled = false;
    system.GetModules().triggerModule.enabled = true;
    system.Play(true);
    AddFallingParticle(system);
    ParticleStore& store = system.GetParticles();
    // An age of 20 is well below the cap of 100.00001, so the capping leaves this particle alive
    // for the second frame.
    store.agePercent[0] = 20.0f;
    // An entry is put in by hand so that the later check for an empty list starts from one that
    // was not empty.
    store.triggerParticles[kParticleTriggerEnter].push_back(0u);
    for (int frame = 0; frame < 2; ++frame)
    {
        AdvanceOneFrame();
        GetParticleSystemUpdateManagerIfExists()->UpdateAllImmediately();
    }
    using Received = std::vector<std::pair<std::string, std::string>>;
    // Two updates give two messages with an empty argument, although the test sets up nothing for
    // the particle to enter.
    EXPECT_EQ(ParticleCollisionRecorder::Received(), (Received{{"Sparks", ""}, {"Sparks", ""}}));
    EXPECT_EQ(ParticleCollisionRecorder::Restrictions(),
              std::vector<uint32_t>(2, kExecutionRestrictionNoImmediateDestroy));
    EXPECT_TRUE(store.triggerParticles[kParticleTriggerEnter].empty());
    system.GetModules().triggerModule.enabled = false;
    AdvanceOneFrame();
    GetParticleSystemUpdateManagerIfExists()->UpdateAllImmediately();
    // The count stays at 2 after the third update, so a disabled module sends nothing.
    EXPECT_EQ(ParticleCollisionRecorder::Received().size(), 2u);
}
