#pragma once
// Test-only: the UI scripting fixture with a script manager, behaviour managers and a delayed-call
// manager, so managed UI components can be added to its game objects as scripts are and find the
// engine's components through the component queries.
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

class MonoBehaviour;
class MonoManager;
class DelayedCallManager;

class UIComponentTest : public UIScriptingTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A behaviour of the managed class added to the object; its managed instance.
    template <typename T> T* AddScript(GameObject& gameObject)
    {
        return reinterpret_cast<T*>(AddScript(gameObject, TorvicClassOf<T>()));
    }
    void* AddScript(GameObject& gameObject, TorvicClass* klass);
    template <typename T> static MonoBehaviour& NativeOf(T* component)
    {
        return *static_cast<MonoBehaviour*>(component->m_CachedPtr);
    }

  private:
    std::vector<InstanceID> m_Scripts;
    DelayedCallManager* m_Delayed = nullptr;
    MonoManager* m_Manager = nullptr;
    bool m_OwnsManagers = false;
};
