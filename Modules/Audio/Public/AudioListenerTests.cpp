/*
 * Tests listeners as parts of real game objects, against the audio manager and the kit system the
 * base fixture provides. MakeListener assembles the object and activates it, which is what puts
 * the listener into the manager's list. The tests then read back the kit's listener 0, the
 * manager's matrix and the active listener. The extension property test stands apart: it uses a
 * bare listener that joins no manager.
 */
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Makes an object of the exact class T without an instance ID; the caller must destroy it.
template <typename T> T* Produce()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

class AudioListenerTest : public soundtest::SoundLayerTest
{
  protected:
    ~AudioListenerTest() override
    {
        // Newest first, so the listener and the transform go before the game object that holds
        // them.
        for (auto object = m_Made.rbegin(); object != m_Made.rend(); ++object)
            DestroySingleObject(*object);
    }

    // An active game object with a transform at `position` and a listener.
    AudioListener& MakeListener(const Vector3f& position, const Quaternionf& rotation = Quaternionf::identity)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->OnCreatedOrLoaded(0);
        Transform* transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(*gameObject, *transform));
        // Placed before Activate, so the attributes sent on joining already show this position and
        // rotation.
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        AudioListener* listener = Produce<AudioListener>();
        EXPECT_TRUE(AddComponent(*gameObject, *listener));
        m_Made.insert(m_Made.end(), {gameObject, transform, listener});
        gameObject->Activate();
        return *listener;
    }

    void ExpectKitListener(const Vector3f& position, const Vector3f& forward, const Vector3f& up)
    {
        // Velocity is fetched but not compared, since it depends on the frame's time step. The
        // ASSERT leaves just this helper on failure, and the calling test goes on.
        FMOD_VECTOR kitPosition{}, kitVelocity{}, kitForward{}, kitUp{};
        ASSERT_EQ(Kit().get3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp), FMOD_OK);
        const float tolerance = 1e-5f;
        EXPECT_NEAR(kitPosition.x, position.x, tolerance);
        EXPECT_NEAR(kitPosition.y, position.y, tolerance);
        EXPECT_NEAR(kitPosition.z, position.z, tolerance);
        EXPECT_NEAR(kitForward.x, forward.x, tolerance);
        EXPECT_NEAR(kitForward.y, forward.y, tolerance);
        EXPECT_NEAR(kitForward.z, forward.z, tolerance);
        EXPECT_NEAR(kitUp.x, up.x, tolerance);
        EXPECT_NEAR(kitUp.y, up.y, tolerance);
        EXPECT_NEAR(kitUp.z, up.z, tolerance);
    }

    std::vector<Object*> m_Made;
};

TEST_F(AudioListenerTest, HandsItsTransformToTheKitAsItJoinsAndEachFrame)
{
    AudioListener& listener = MakeListener(Vector3f(1, 2, 3));
    EXPECT_EQ(Audio().GetActiveListener(), &listener);
    // No frame has run yet, so these values can come just from joining the manager.
    ExpectKitListener(Vector3f(1, 2, 3), Vector3f(0, 0, 1), Vector3f(0, 1, 0));

    // A quarter turn about y: forward becomes +x; up stays.
    Transform* transform = listener.GetGameObjectPtr()->QueryComponent<Transform>();
    transform->SetLocalPosition(Vector3f(-4, 0, 5));
    // The angle is in radians: 1.5707963 is half of pi, or 90 degrees.
    transform->SetLocalRotation(EulerToQuaternion(Vector3f(0, 1.5707963f, 0)));
    Frame();
    // Nothing on this object is moved by physics, so the first frame settles on the per-frame
    // mode.
    EXPECT_EQ(listener.GetVelocityUpdateMode(), AudioListener::kVelocityDynamic);
    ExpectKitListener(Vector3f(-4, 0, 5), Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    const Matrix4x4f worldToLocal = transform->GetWorldToLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(Audio().GetListenerMatrix().m_Data[i], worldToLocal.m_Data[i]) << i;
}

TEST_F(AudioListenerTest, TheFirstEnabledListenerIsTheActiveOne)
{
    AudioListener& first = MakeListener(Vector3f(0, 0, 0));
    AudioListener& second = MakeListener(Vector3f(0, 0, 0));
    EXPECT_EQ(Audio().GetActiveListener(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Audio().GetActiveListener(), &second);
    // Enabling again puts the first listener behind the second, so the active one does not change.
    first.SetEnabled(true);
    EXPECT_EQ(Audio().GetActiveListener(), &second);
    second.SetEnabled(false);
    first.SetEnabled(false);
    EXPECT_EQ(Audio().GetActiveListener(), nullptr);
}

TEST(AudioListenerExtensionProperties, ReadByIndexAndClearByExtensionName)
{
    AudioListener& listener = *Produce<AudioListener>();
    AudioExtensionProperties& properties = listener.GetExtensionProperties();
    // Each entry is extension name, property name, value. Property names run from 1 to 5, so they
    // show which entries survive the removal below and where they end up.
    for (const AudioExtensionProperties::Property& property :
         {AudioExtensionProperties::Property{7, 1, 0.5f}, {9, 2, 1.5f}, {7, 3, 2.5f}, {7, 4, 3.5f}, {9, 5, 4.5f}})
        properties.Add(property);
    ASSERT_EQ(properties.GetCount(), 5);
    EXPECT_EQ(properties.ReadExtensionName(1), 9);
    EXPECT_EQ(properties.ReadPropertyName(1), 2);
    EXPECT_EQ(properties.ReadValue(1), 1.5f);
    // Just below and just past the valid indices 0 to 4; both read as zeros.
    for (int32_t outside : {-1, 5})
    {
        EXPECT_EQ(properties.ReadExtensionName(outside), 0);
        EXPECT_EQ(properties.ReadPropertyName(outside), 0);
        EXPECT_EQ(properties.ReadValue(outside), 0.0f);
    }

    // From the last entry down, the last entry filling each removed place.
    properties.Clear(7);
    // By property name the list is 1 2 3 4 5, with 1, 3 and 4 under extension 7. Removing 4 gives
    // 1 2 3 5, removing 3 gives 1 2 5, and removing 1 moves 5 to the front: 5 2.
    ASSERT_EQ(properties.GetCount(), 2);
    EXPECT_EQ(properties.ReadPropertyName(0), 5);
    EXPECT_EQ(properties.ReadPropertyName(1), 2);
    // Reset clears the remaining entries whatever their extension name.
    listener.Reset();
    EXPECT_EQ(properties.GetCount(), 0);
    DestroySingleObject(&listener);
}
} // namespace
