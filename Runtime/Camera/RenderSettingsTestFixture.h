#pragma once
// Test-only: render settings objects made reset and destroyed after each test, which also leaves
// manager slot 25 empty and the colour space unset.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <gtest/gtest.h>

#include <vector>

class RenderSettingsTestBase : public testing::Test
{
  protected:
    void TearDown() override
    {
        SetManagerPtrInContext(kRenderSettings, nullptr);
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        SetActiveColorSpace(kUninitializedColorSpace);
    }
    RenderSettings& Make()
    {
        Object* object =
            Object::Produce(nullptr, RenderSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        object->Reset();
        return *static_cast<RenderSettings*>(object);
    }

    std::vector<Object*> m_Objects;
};
