#pragma once
// Test-only: the canvas fixture with the scripting runtime, the engine's internal calls registered
// and wrappers made for the canvas components, cameras, materials, textures, game objects and
// (rect) transforms.
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

class UIScriptingTest : public CanvasTest
{
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    template <typename T> static T* WrapperOf(Object& object)
    {
        return reinterpret_cast<T*>(ScriptingWrapperForObject(&object));
    }
};
