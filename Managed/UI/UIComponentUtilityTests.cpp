#include "Managed/UI/UIComponentUtility.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::ComponentUtilityTests
{
struct Panel : VorunEngine::Component
{
};

TORVIC_CLASS("ComponentUtilityTests.dll", Panel, VorunEngine::Component, "ComponentUtilityTests", "Panel",
             kTorvicTypePublic)
{
}

// The game object's one panel, as the tests' natives see it.
Panel* g_Attached = nullptr;
std::vector<Panel*> g_Added;

void FastPath(VorunEngine::GameObject*, System::Type*, void* oneFurtherThanResult)
{
    // The result is not returned but written to the pointer slot just before the address passed
    // in, hence the index -1.
    static_cast<void**>(oneFurtherThanResult)[-1] = g_Attached;
}
VorunEngine::Component* AddWithType(VorunEngine::GameObject*, System::Type* type)
{
    auto* panel = reinterpret_cast<Panel*>(torvic_object_new(type->_impl));
    // A non-null pointer is enough to make the panel count as alive, so the field's own address
    // serves and no native object is needed.
    panel->m_CachedPtr = &panel->m_CachedPtr;
    g_Added.push_back(panel);
    g_Attached = panel;
    return panel;
}
} // namespace Managed::ComponentUtilityTests

namespace
{
using namespace Managed;
using namespace Managed::ComponentUtilityTests;

TEST(ComponentUtility, GetOrAddComponentAddsOnlyWhenNoLiveComponentIsThere)
{
    EnsureTestScriptingRuntime();
    // The component lookup and the add end in these two calls, so both are bound before the first
    // GetOrAddComponent.
    torvic_add_internal_call("VorunEngine.GameObject::GetComponentFastPath", reinterpret_cast<const void*>(&FastPath));
    torvic_add_internal_call("VorunEngine.GameObject::Internal_AddComponentWithType",
                             reinterpret_cast<const void*>(&AddWithType));
    auto* gameObject =
        reinterpret_cast<VorunEngine::GameObject*>(torvic_object_new(TorvicClassOf<VorunEngine::GameObject>()));
    gameObject->m_CachedPtr = &gameObject->m_CachedPtr;

    Panel* first = ComponentUtility::GetOrAddComponent<Panel>(gameObject);
    EXPECT_EQ(g_Added.size(), 1u);
    EXPECT_EQ(ComponentUtility::GetOrAddComponent<Panel>(gameObject), first) << "a live panel is kept";

    // Only the native pointer goes; g_Attached still holds the panel, so the lookup finds it and
    // the liveness test has to reject it.
    first->m_CachedPtr = nullptr; // destroyed earlier in the frame
    Panel* replacement = ComponentUtility::GetOrAddComponent<Panel>(gameObject);
    EXPECT_NE(replacement, first);
    EXPECT_EQ(g_Added.size(), 2u);

    EXPECT_EQ(CorlibRaisedClassName([] { ComponentUtility::GetOrAddComponent<Panel>(nullptr); }),
              "NullReferenceException");
}
} // namespace
