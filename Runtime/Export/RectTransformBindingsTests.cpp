/*
 * Exercises the rect transform bindings in both directions: scripts reading and writing layout
 * values, and the engine raising a managed event. The first test finds the internal calls by their
 * full signatures and compares what they do with the native object. The second attaches a listener
 * class declared here to the event and counts what it hears. That listener records into one static
 * list, which has to be cleared before each step that is counted.
 */
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::RectTransformBindingsTests
{
// Notes the native object of each rect transform the engine asks to re-apply.
struct ReapplyListener : System::Object
{
    // A function-local static, so the list exists from its first use and is shared by all
    // listeners; the test can read it without keeping hold of the listener object.
    static std::vector<void*>& Heard()
    {
        static std::vector<void*> heard;
        return heard;
    }
    // Only the native pointer is taken from the wrapper, which lets the test compare it with the
    // address of its own transform.
    void OnReapply(VorunEngine::RectTransform* driven) { Heard().push_back(driven->m_CachedPtr); }
};

// Declares the managed class and its method, which the second test needs in order to create a
// listener and to point a delegate at OnReapply.
TORVIC_CLASS("RectTransformBindingsTests.dll", ReapplyListener, System::Object, "RectTransformBindingsTests",
             "ReapplyListener", kTorvicTypePublic)
{
    Method<&ReapplyListener::OnReapply>("OnReapply");
}
} // namespace Managed::RectTransformBindingsTests

namespace
{
using Obj = ScriptingObjectPtr;
using RectTransformBindingsTest = BindingTest;

TEST_F(RectTransformBindingsTest, LayoutValuesCrossThroughTheirPointers)
{
    GameObject& gameObject = Make<GameObject>();
    gameObject.OnCreatedOrLoaded(0);
    RectTransform& rect = Make<RectTransform>();
    ASSERT_TRUE(AddComponent(gameObject, rect));
    gameObject.Activate();
    // The calls take the native object from the wrapper's pointer, whatever its managed class.
    Obj self = ScriptingObjectNew(GetCoreScriptingClasses()->Component);
    ScriptingObjectSetCachedPtr(self, &rect);

    // Each row pairs the two internal calls with the native getter of the same property, so a
    // write can be checked in the native object before it is read back.
    const struct
    {
        const char* getter;
        const char* setter;
        const Vector2f& (RectTransform::*stored)() const;
    } cases[] = {
        {"VorunEngine.RectTransform::INTERNAL_get_anchorMin(VorunEngine.Vector2&)",
         "VorunEngine.RectTransform::INTERNAL_set_anchorMin(VorunEngine.Vector2&)", &RectTransform::GetAnchorMin},
        {"VorunEngine.RectTransform::INTERNAL_get_anchorMax(VorunEngine.Vector2&)",
         "VorunEngine.RectTransform::INTERNAL_set_anchorMax(VorunEngine.Vector2&)", &RectTransform::GetAnchorMax},
        {"VorunEngine.RectTransform::INTERNAL_get_sizeDelta(VorunEngine.Vector2&)",
         "VorunEngine.RectTransform::INTERNAL_set_sizeDelta(VorunEngine.Vector2&)", &RectTransform::GetSizeDelta},
        {"VorunEngine.RectTransform::INTERNAL_get_pivot(VorunEngine.Vector2&)",
         "VorunEngine.RectTransform::INTERNAL_set_pivot(VorunEngine.Vector2&)", &RectTransform::GetPivot},
    };
    // The rows write (0.25, 0.75), (0.375, 0.875), (0.5, 1) and (0.625, 1.125). No two are alike,
    // so a call tied to another row's property shows up, and all are exact in binary, so comparing
    // with EXPECT_EQ is sound.
    float next = 0.25f;
    for (const auto& c : cases)
    {
        const Vector2f value(next, next + 0.5f);
        next += 0.125f;
        Icall<void(Obj, const Vector2f*)>(c.setter)(self, &value);
        // Looks at the native value first: a setter and getter that shared the same wrong field
        // would still agree with each other.
        EXPECT_EQ((rect.*c.stored)().x, value.x) << c.setter;
        Vector2f read;
        Icall<void(Obj, Vector2f*)>(c.getter)(self, &read);
        EXPECT_EQ(read.x, value.x) << c.getter;
        EXPECT_EQ(read.y, value.y) << c.getter;
    }
    const Vector2f position(3.0f, -4.0f);
    Icall<void(Obj, const Vector2f*)>("VorunEngine.RectTransform::INTERNAL_set_anchoredPosition(VorunEngine.Vector2&)")(
        self, &position);
    Vector2f readPosition;
    Icall<void(Obj, Vector2f*)>("VorunEngine.RectTransform::INTERNAL_get_anchoredPosition(VorunEngine.Vector2&)")(
        self, &readPosition);
    EXPECT_EQ(readPosition.x, 3.0f);
    EXPECT_EQ(readPosition.y, -4.0f);
    Rectf area;
    Icall<void(Obj, Rectf*)>("VorunEngine.RectTransform::INTERNAL_get_rect(VorunEngine.Rect&)")(self, &area);
    const Rectf expected = rect.GetRect();
    EXPECT_EQ(area.width, expected.width);
    EXPECT_EQ(area.height, expected.height);
    // Leaves a live managed wrapper without a native object, the state in which the call has to
    // raise an exception instead of reading through a null pointer.
    ScriptingObjectSetCachedPtr(self, nullptr);
    EXPECT_EQ(ClassNameOf(RaisedBy(
                  [&] {
                      Icall<void(Obj, Rectf*)>("VorunEngine.RectTransform::INTERNAL_get_rect(VorunEngine.Rect&)")(
                          self, &area);
                  })),
              "System.NullReferenceException");
}

TEST_F(RectTransformBindingsTest, CreationLoadingAndDeactivationAskTheManagedEventToReapply)
{
    using Managed::RectTransformBindingsTests::ReapplyListener;
    using Managed::VorunEngine::RectTransformReapplyDrivenPropertiesHandler;
    // The delegate is assembled by hand: the object to call and the method to run are both filled
    // in before it is added to the event.
    auto* handler = reinterpret_cast<RectTransformReapplyDrivenPropertiesHandler*>(
        ScriptingObjectNew(TorvicClassOf<RectTransformReapplyDrivenPropertiesHandler>()));
    handler->m_target =
        reinterpret_cast<Managed::System::Object*>(ScriptingObjectNew(TorvicClassOf<ReapplyListener>()));
    handler->method = TorvicMethodOf<&ReapplyListener::OnReapply>();
    Managed::VorunEngine::RectTransform::add_reapplyDrivenProperties(handler);

    // Modes 0 and 8 notify once on creation and mode 3 not at all, yet deactivation notifies once
    // in all three cases.
    const struct
    {
        const char* what;
        int32_t mode;
        size_t sent;
    } cases[] = {
        {"made in code", 0, 1},
        {"loaded (mode 8)", 8, 1},
        {"loaded by the persistent manager", 3, 0},
    };
    for (const auto& c : cases)
    {
        ReapplyListener::Heard().clear();
        RectTransform& rect = Make<RectTransform>();
        rect.OnCreatedOrLoaded(c.mode);
        // An assertion that ends the test, because the check below reads element 0, which an empty
        // list does not have.
        ASSERT_EQ(ReapplyListener::Heard().size(), c.sent) << c.what;
        if (c.sent != 0)
        {
            EXPECT_EQ(ReapplyListener::Heard()[0], &rect) << c.what << ": with its own wrapper";
        }
        // Drops the notice from creation, so that the count after Deactivate covers that step
        // alone.
        ReapplyListener::Heard().clear();
        rect.Deactivate(0);
        EXPECT_EQ(ReapplyListener::Heard().size(), 1u) << c.what << ", then deactivated";
    }
    // The event belongs to the class and not to one transform, so without this the handler would
    // stay attached and hear transforms made after this test.
    Managed::VorunEngine::RectTransform::remove_reapplyDrivenProperties(handler);
}
} // namespace
