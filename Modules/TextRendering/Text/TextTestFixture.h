#pragma once
// Test-only: the object model with fonts, textures and materials registered once per test
// program, and a fixture that makes fonts and destroys what it made.
#include "Modules/TextRendering/Text/Font.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"

#include <gtest/gtest.h>

#include <vector>

class TextTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    template <typename T> T& Produce()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemFont, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }
    TextRendering::Font& MakeFont();

    ManualTimeSource m_Time;
    std::vector<InstanceID> m_Made;
};
