// The UI component base and the event records: initial values, the press-target write rule, the
// raycast result's validity, clearing and cameras, and the records' binding to their event system.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/UI/UIEvents/AxisEventInfo.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::UIEventTests
{
// A raycaster that tests through the camera it is given.
struct TestRaycaster : VorunEngine::UIEvents::RaycasterBase
{
    // Null stands for a raycaster that has no camera.
    VorunEngine::Camera* camera;
    VorunEngine::Camera* get_raycastCamera() { return camera; }
};

// The class needs its own description so that Torvic can allocate it and give it a vtable; the
// assembly name exists just for this test.
TORVIC_CLASS("UIEventTests.dll", TestRaycaster, VorunEngine::UIEvents::RaycasterBase, "UIEventTests", "TestRaycaster",
             kTorvicTypePublic)
{
    Field("camera", &TestRaycaster::camera);
    // Puts the getter in the virtual slot. The C++ method is not virtual, so without this line the
    // event record, which knows only the base type, would not reach it.
    Virtual<&TestRaycaster::get_raycastCamera>("get_raycastCamera");
}
} // namespace Managed::UIEventTests

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::UIEvents;
using CoreModuleValueTests::ThrownClass;
using Managed::UIEventTests::TestRaycaster;

class UIEventRecordsTest : public testing::Test
{
  protected:
    // Runs before each test because the helpers below allocate from the scripting runtime.
    void SetUp() override { EnsureTestScriptingRuntime(); }

    // A handle whose native object is alive, or (destroyed) gone.
    template <class T> T* Handle(bool alive = true)
    {
        auto* handle = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
        // An engine object counts as alive while its cached native pointer is set. The address of
        // a fixture member serves for that, and it is never used as a real native object.
        handle->m_CachedPtr = alive ? &m_Native : nullptr;
        return handle;
    }
    static EventSystem* NewEventSystem()
    {
        auto* system = reinterpret_cast<EventSystem*>(torvic_object_new(TorvicClassOf<EventSystem>()));
        // Allocation alone does not run a constructor, so it is called explicitly here and in the
        // helper below.
        system->Construct();
        return system;
    }
    static PointerEventInfo* NewPointer(EventSystem* system)
    {
        auto* info = reinterpret_cast<PointerEventInfo*>(torvic_object_new(TorvicClassOf<PointerEventInfo>()));
        // The system may be any value the test needs; the record keeps it as its eventSystem.
        info->Construct(system);
        return info;
    }
    TestRaycaster* Raycaster(Camera* camera, bool alive = true)
    {
        // Both liveness and camera are chosen by the caller, so a destroyed raycaster can still
        // hold a live camera.
        TestRaycaster* raycaster = Handle<TestRaycaster>(alive);
        raycaster->camera = camera;
        return raycaster;
    }

    // Only its address matters, and all live handles of one test share it. Liveness can therefore
    // be tested with it, but not the identity of native objects.
    int m_Native = 0;
};

// Covers the values a record has straight after Construct, then the used flag that the axis record
// shares with other consumable events.
TEST_F(UIEventRecordsTest, NewRecordsStartAsThePointerModulesExpect)
{
    EventSystem* system = NewEventSystem();
    PointerEventInfo* pointer = NewPointer(system);
    EXPECT_EQ(pointer->eventSystem, system);
    EXPECT_FALSE(pointer->get_used());
    // The starting id is -1, not the 0 that zeroed memory would give, so Construct has to write
    // it. The same holds for the drag threshold flag, which starts as true.
    EXPECT_EQ(pointer->pointerId, -1);
    EXPECT_TRUE(pointer->applyDragThreshold);
    EXPECT_FALSE(pointer->isDragging);
    EXPECT_FALSE(pointer->clickEligible);
    EXPECT_EQ(pointer->button, PointerButton::Left);
    // An assertion that stops the test, since the next line reads through the pointer.
    ASSERT_NE(pointer->hoveredObjects, nullptr);
    EXPECT_EQ(pointer->hoveredObjects->get_Count(), 0);
    EXPECT_EQ(pointer->get_pressTarget(), nullptr);
    EXPECT_EQ(pointer->pointerCurrentRaycast.worldNormal.y, 0.0f) << "an empty result, not a cleared one";
    EXPECT_FALSE(pointer->HasPointerDelta());
    EXPECT_FALSE(pointer->HasScrollDelta());
    // One non-zero component is enough, whatever its sign or size: here -0.5 on y for the pointer
    // and 0.001 on x for the scroll.
    pointer->delta = Vector2{0.0f, -0.5f};
    pointer->scrollDelta = Vector2{1e-3f, 0.0f};
    EXPECT_TRUE(pointer->HasPointerDelta());
    EXPECT_TRUE(pointer->HasScrollDelta());
    EXPECT_NE(NewPointer(system)->hoveredObjects, pointer->hoveredObjects) << "each record has its own hover chain";

    auto* axis = reinterpret_cast<AxisEventInfo*>(torvic_object_new(TorvicClassOf<AxisEventInfo>()));
    axis->Construct(system);
    EXPECT_EQ(axis->moveDirection, AxisDirection::None);
    EXPECT_EQ(axis->moveVector.x, 0.0f);
    EXPECT_EQ(axis->eventSystem, system);

    // Set, read and reset go through the vtable, as they would for a subclass that overrides them;
    // the last read calls the base getter directly and must see the same flag.
    TorvicCallVirtual<&ConsumableEventInfo::Use>(axis);
    EXPECT_TRUE(TorvicCallVirtual<&ConsumableEventInfo::get_used>(axis));
    TorvicCallVirtual<&ConsumableEventInfo::Reset>(axis);
    EXPECT_FALSE(axis->get_used());
}

// Each case replays a list of writes on a fresh record and checks both the current and the
// previous target. Two targets are compared the way the engine compares objects, where a destroyed
// one equals null.
TEST_F(UIEventRecordsTest, PressTargetWritesMoveTheOldTargetOnlyWhenTheTargetChanges)
{
    GameObject* a = Handle<GameObject>();
    GameObject* b = Handle<GameObject>();
    GameObject* destroyed = Handle<GameObject>(false);
    // For the writes b, a, a the first gives press b, the second press a with last b, and the
    // third changes nothing, so last stays b and does not become a. For a, destroyed, null the
    // second write moves a to last; the final null equals the destroyed object, so it is skipped
    // and the destroyed pointer remains.
    const struct
    {
        const char* what;
        std::vector<GameObject*> writes;
        GameObject* press;
        GameObject* last;
    } cases[] = {
        {"one press", {a}, a, nullptr},
        {"the same object twice", {b, a, a}, a, b},
        {"a release after a press", {a, nullptr}, nullptr, a},
        {"a second release", {a, nullptr, nullptr}, nullptr, a},
        {"another object", {a, b}, b, a},
        {"a destroyed object while nothing is pressed", {destroyed}, nullptr, nullptr},
        {"a release onto a destroyed press", {a, destroyed, nullptr}, destroyed, a},
    };
    for (const auto& c : cases)
    {
        // A new record for each case, because a target left by the one before would change which
        // writes count.
        PointerEventInfo* pointer = NewPointer(NewEventSystem());
        for (GameObject* write : c.writes)
            pointer->set_pressTarget(write);
        // Compares raw pointers, so a destroyed target and null are told apart here although the
        // setter treats them as equal.
        EXPECT_EQ(pointer->get_pressTarget(), c.press) << c.what;
        EXPECT_EQ(pointer->lastPressTarget, c.last) << c.what;
    }
}

// Validity needs both parts alive: each failing case breaks exactly one of them, as null or as
// destroyed, and leaves the other intact.
TEST_F(UIEventRecordsTest, RaycastResultsAreValidWithALiveObjectAndRaycasterAndClearToAnUpNormal)
{
    Camera* camera = Handle<Camera>();
    const struct
    {
        const char* what;
        GameObject* object;
        RaycasterBase* raycaster;
        bool valid;
    } cases[] = {
        {"both alive", Handle<GameObject>(), Raycaster(camera), true},
        {"no object", nullptr, Raycaster(camera), false},
        {"a destroyed object", Handle<GameObject>(false), Raycaster(camera), false},
        {"no raycaster", Handle<GameObject>(), nullptr, false},
        {"a destroyed raycaster", Handle<GameObject>(), Raycaster(camera, false), false},
    };
    for (const auto& c : cases)
    {
        RaycastResult result{};
        result.set_gameObject(c.object);
        result.raycaster = c.raycaster;
        EXPECT_EQ(result.get_isValid(), c.valid) << c.what;
    }

    RaycastResult result{};
    // Each field gets a value that differs from its cleared one, so that a field Clear leaves
    // alone shows up. A field added to the result needs a line here as well, or the comparison
    // below cannot notice it.
    result.set_gameObject(Handle<GameObject>());
    result.raycaster = Raycaster(camera);
    result.distance = 3.0f;
    result.index = 2.0f;
    result.depth = 4;
    result.sortingLayer = 5;
    result.sortingOrder = 6;
    result.worldPosition = Vector3{1.0f, 2.0f, 3.0f};
    result.worldNormal = Vector3{0.0f, 0.0f, -1.0f};
    result.screenPosition = Vector2{7.0f, 8.0f};
    result.Clear();
    RaycastResult expected{};
    // The normal is the one field that does not clear to zero.
    expected.worldNormal = Vector3{0.0f, 1.0f, 0.0f};
    // Compares the whole record byte by byte, so no field has to be named.
    EXPECT_EQ(std::memcmp(&result, &expected, sizeof(RaycastResult)), 0);
    EXPECT_FALSE(result.get_isValid());
}

// The hover camera comes from the current raycast and the press camera from the press raycast; two
// different cameras prove that they are not mixed up.
TEST_F(UIEventRecordsTest, HoverAndPressCamerasComeFromLiveRaycastersOfTheirResults)
{
    Camera* hover = Handle<Camera>();
    Camera* press = Handle<Camera>();
    PointerEventInfo* pointer = NewPointer(NewEventSystem());
    EXPECT_EQ(pointer->get_hoverCamera(), nullptr) << "no raycaster";
    pointer->pointerCurrentRaycast.raycaster = Raycaster(hover);
    pointer->pointerPressRaycast.raycaster = Raycaster(press);
    EXPECT_EQ(pointer->get_hoverCamera(), hover);
    EXPECT_EQ(pointer->get_pressCamera(), press);
    // Destroys the hover raycaster while the result keeps its non-null pointer, so a plain null
    // test in the getter would still return the camera. The press side has its own raycaster and
    // is unaffected.
    pointer->pointerCurrentRaycast.raycaster->m_CachedPtr = nullptr;
    EXPECT_EQ(pointer->get_hoverCamera(), nullptr) << "the result still refers to a destroyed raycaster";
    EXPECT_EQ(pointer->get_pressCamera(), press);
    pointer->pointerPressRaycast.raycaster = Raycaster(nullptr);
    EXPECT_EQ(pointer->get_pressCamera(), nullptr) << "a screen-space raycaster has no camera";
}

// The bound record's selection dispatches to the selected object, so it is tested over real
// objects with the dispatch.
TEST_F(UIEventRecordsTest, ARecordWithoutEventSystemRaisesOnItsSelectionAndModule)
{
    // The object is alive, so the exception from the setter is due to the absent event system and
    // not to its argument.
    GameObject* selected = Handle<GameObject>();
    auto* unbound = reinterpret_cast<EventInfoBase*>(torvic_object_new(TorvicClassOf<EventInfoBase>()));
    unbound->Construct(nullptr);
    EXPECT_EQ(ThrownClass([&] { unbound->get_selectedObject(); }), "NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { unbound->set_selectedObject(selected); }), "NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { unbound->get_activeInputModule(); }), "NullReferenceException");
}

TEST_F(UIEventRecordsTest, TheComponentBaseIsDestroyedWithItsNativeObjectAndOffersTheMessagesInSlotOrder)
{
    TestRaycaster* component = Raycaster(nullptr);
    EXPECT_FALSE(TorvicCallVirtual<&UIComponentBase::IsDestroyed>(component));
    // Clearing the native pointer is all it takes to destroy a component in the eyes of
    // IsDestroyed.
    component->m_CachedPtr = nullptr;
    EXPECT_TRUE(TorvicCallVirtual<&UIComponentBase::IsDestroyed>(component));

    // The order is compared as well as the names, so inserting, removing or moving a virtual
    // member of the component base fails the test.
    const std::vector<std::string> order = {"Awake",
                                            "OnEnable",
                                            "Start",
                                            "OnDisable",
                                            "OnDestroy",
                                            "IsActive",
                                            "OnRectTransformDimensionsChange",
                                            "OnBeforeTransformParentChanged",
                                            "OnTransformParentChanged",
                                            "OnDidApplyAnimationProperties",
                                            "OnCanvasGroupChanged",
                                            "OnCanvasHierarchyChanged",
                                            "IsDestroyed"};
    TorvicClass* klass = TorvicClassOf<UIComponentBase>();
    // Initialised first, because the loop below reads the vtable of this class.
    torvic_class_init(klass);
    std::vector<std::string> added;
    // A derived vtable begins with the inherited slots, so starting at the size of the base leaves
    // only the added ones. With 4 inherited slots, for example, the 13 messages would fill slots 4
    // to 16. An override reuses an inherited slot and would not be listed.
    const size_t inherited = TorvicClassOf<MonoBehaviour>()->vtable.size();
    for (size_t slot = inherited; slot < klass->vtable.size(); ++slot)
        added.push_back(klass->vtable[slot]->name);
    EXPECT_EQ(added, order);
}
} // namespace
