#pragma once
// Test-only: a fixture that makes objects of the animation asset classes, destroys them last
// first, and starts each test with an empty message record.
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

class AnimationAssetsTest : public testing::Test
{
  protected:
    void SetUp() override { GetAnimationMessages().clear(); }
    ~AnimationAssetsTest() override
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroySingleObject(*it);
    }
    template <typename T> T& Make()
    {
        m_Made.push_back(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        return *static_cast<T*>(m_Made.back());
    }
    std::vector<Object*> m_Made;
};
