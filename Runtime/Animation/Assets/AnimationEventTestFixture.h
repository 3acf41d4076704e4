#pragma once
// Test-only: a script whose event methods record what they received (ScriptCalls), and a fixture
// whose script manager also lists the animation module's assembly, as the player's does.
#include "Runtime/Animation/Assets/AnimationEvent.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

class GameObject;

class AnimationEventDeliveryTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override;
    // A behaviour of the event script, added to the game object.
    MonoBehaviour& AddEventScript(GameObject& gameObject);
    // At 0.5 s with data "hello", float 2.5 and int 7.
    static AnimationEvent Event(const char* function);
};
