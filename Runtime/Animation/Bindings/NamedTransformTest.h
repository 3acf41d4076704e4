#pragma once
// Test-only: game objects named for their place in a hierarchy, under the script test set-up.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <gtest/gtest.h>

class NamedTransformTest : public MonoBehaviourTest
{
  protected:
    // The transform of a new active game object of the name, placed under `parent` when given.
    Transform& Named(const char* name, Transform* parent)
    {
        GameObject& gameObject = MakeGameObject(true);
        gameObject.SetName(name);
        Transform& transform = *gameObject.QueryComponent<Transform>();
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform.SetParent(parent));
        }
        return transform;
    }
};
