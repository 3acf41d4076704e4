// The 3D physics raycaster over a real camera with queries the tests give the binding: when it
// asks, the ray and layers it asks with, and the reused hit buffer.
#include "Managed/UI/UIEvents/Physics2DRaycaster.h"
#include "Managed/UI/UIEvents/PhysicsRaycaster.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/EngineApi/physics/PhysicsModuleColliders.h"
#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::PhysicsRaycasterTests
{
using VorunEngine::Ray;
using VorunEngine::UI::RaycastHits;

// The arguments of one call to a fake query. A null buffer marks the form that returns a new
// array; otherwise it is the array the raycaster passed in.
struct Query
{
    Ray ray;
    float maxDistance;
    int32_t layerMask;
    RaycastHits buffer;
};
// Global because the fakes are static functions with no fixture to write to; SetUp clears it so
// that no test sees another's calls.
inline std::vector<Query> g_Queries;
// What the fake into-array query reports as written.
inline int32_t g_Reported = 0;

struct FakePhysics : System::Object
{
    // Returns an empty array, so a cast leaves its arguments in g_Queries and adds no results.
    static RaycastHits AllHits(Ray ray, float maxDistance, int32_t layerMask)
    {
        g_Queries.push_back({ray, maxDistance, layerMask, nullptr});
        return System::Collections::Generic::TorvicNewArrayOf<VorunEngine::RaycastHit>(0);
    }
    static int32_t HitsInto(Ray ray, RaycastHits buffer, float maxDistance, int32_t layerMask)
    {
        // The buffer is recorded but not filled. SetUp puts g_Reported at 0, so the raycaster
        // reads none of its entries.
        g_Queries.push_back({ray, maxDistance, layerMask, buffer});
        return g_Reported;
    }
    static VorunEngine::UI::RaycastHits2D AllIntersections(Ray ray, float maxDistance, int32_t layerMask)
    {
        g_Queries.push_back({ray, maxDistance, layerMask, nullptr});
        return System::Collections::Generic::TorvicNewArrayOf<VorunEngine::RaycastHit2D>(0);
    }
    // The physics scene's hits, farthest first, as many as the buffer holds.
    static int32_t SceneHitsInto(Ray ray, RaycastHits buffer, float maxDistance, int32_t layerMask)
    {
        RaycastHits all = VorunEngine::Physics::RaycastAll(ray, maxDistance, layerMask);
        VorunEngine::RaycastHit* first = &TorvicArrayAt(all, 0);
        // Farthest first is the reverse of what the raycaster must deliver, so a nearest-first
        // result can only come from the raycaster's own sort.
        std::sort(first, first + TorvicArrayLength(all),
                  [](const VorunEngine::RaycastHit& a, const VorunEngine::RaycastHit& b)
                  { return a.distance > b.distance; });
        // With five hits and room for four, the nearest one is the one left out.
        const int32_t count = static_cast<int32_t>(std::min(TorvicArrayLength(all), TorvicArrayLength(buffer)));
        for (int32_t i = 0; i < count; ++i)
            TorvicArrayAt(buffer, i) = TorvicArrayAt(all, i);
        return count;
    }
};

TORVIC_CLASS("PhysicsRaycasterTests.dll", FakePhysics, System::Object, "PhysicsRaycasterTests", "FakePhysics",
             kTorvicTypePublic)
{
    Method<&FakePhysics::AllHits>("AllHits");
    Method<&FakePhysics::HitsInto>("HitsInto");
    Method<&FakePhysics::SceneHitsInto>("SceneHitsInto");
    Method<&FakePhysics::AllIntersections>("AllIntersections");
}
} // namespace Managed::PhysicsRaycasterTests

namespace PhysicsRaycasterTests
{
// Runs during static initialisation, so the physics classes are on the list before any fixture is
// set up. The comma expression only gives the constant a value.
const bool g_PhysicsRegistered = (AddCanvasTestClasses(&RegisterPhysicsClasses), true);

namespace Api = Managed::VorunEngine;
using Api::UI::PhysicsQueryBinding;
using Api::UIEvents::PhysicsRaycaster;
using Api::UIEvents::PointerEventInfo;
using Managed::PhysicsRaycasterTests::FakePhysics;
using Managed::PhysicsRaycasterTests::g_Queries;

// Puts a PhysicsRaycaster on a camera's object and swaps the 3D queries for fakes, so tests can
// inspect what would be asked of the physics scene.
class PhysicsRaycasterTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        UIComponentTest::SetUp();
        g_Queries.clear();
        Managed::PhysicsRaycasterTests::g_Reported = 0;
        Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
        // The four lowest layers only, so a test can tell the culling mask's part in the effective
        // mask from the layer mask's.
        camera.SetCullingMask(0x0F);
        m_Raycaster = AddScript<PhysicsRaycaster>(camera.GetGameObject());
        m_Info = Managed::InputTestSupport::NewRecord<PointerEventInfo>(nullptr);
        m_Results = PhysicsRaycaster::ResultList::New();
        // The binding is one shared object. Only two of its 3D queries are replaced here; the 2D
        // ones stay as they were.
        PhysicsQueryBinding* binding = PhysicsQueryBinding::get_instance();
        binding->allHits3D = PhysicsQueryBinding::Over<Api::UI::AllHits3DQuery, &FakePhysics::AllHits>();
        binding->hitsInto3D = PhysicsQueryBinding::Over<Api::UI::HitsInto3DQuery, &FakePhysics::HitsInto>();
    }
    void TearDown() override
    {
        // The shared binding outlives the test, so Construct puts its own queries back; otherwise
        // the fakes would still be bound in the next test.
        PhysicsQueryBinding::get_instance()->Construct();
        UIComponentTest::TearDown();
    }
    void CastAt(float x, float y)
    {
        // Results pile up over several casts, because neither this helper nor Raycast clears the
        // list.
        m_Info->position = Api::Vector2{x, y};
        m_Raycaster->Raycast(m_Info, m_Results);
    }

    PhysicsRaycaster* m_Raycaster = nullptr;
    PointerEventInfo* m_Info = nullptr;
    PhysicsRaycaster::ResultList* m_Results = nullptr;
};

TEST_F(PhysicsRaycasterTest, ThePointerInsideTheCameraIsQueriedAlongItsRayWithinTheCamerasLayers)
{
    // The layer mask is 0x3A. Its 0x30 bits lie outside the camera's 0x0F and drop out, which
    // leaves 0x0A.
    m_Raycaster->set_layerMask(0x0A | 0x30);
    EXPECT_EQ(m_Raycaster->get_effectiveLayerMask(), 0x0A);
    struct Case
    {
        float x, y;
        bool queried;
    };
    // The pixel rectangle is [0, 800) x [0, 400).
    const Case cases[] = {{400, 200, true}, {0, 0, true}, {800, 200, false}, {-1, 10, false}, {10, 400, false}};
    // The origin is queried because the lower edges are inclusive. 800 and 400 lie exactly on the
    // exclusive upper edges, and -1 is below the lower one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Cleared for each case, so the count is 0 or 1 for this pointer alone.
        g_Queries.clear();
        CastAt(c.x, c.y);
        ASSERT_EQ(g_Queries.size(), c.queried ? 1u : 0u);
        EXPECT_EQ(m_Results->get_Count(), 0);
    }
    g_Queries.clear();
    CastAt(400, 200);
    ASSERT_EQ(g_Queries.size(), 1u);
    // The pointer is at the middle of the 800 by 400 rectangle, so the ray runs straight ahead
    // along z and the distance is not stretched by a slant.
    EXPECT_NEAR(g_Queries[0].ray.direction.z, 1.0f, 1e-5f);
    EXPECT_EQ(g_Queries[0].layerMask, 0x0A);
    // Far minus near of the default camera along a ray straight ahead.
    EXPECT_NEAR(g_Queries[0].maxDistance, 1000.0f - 0.3f, 1e-2f);
    EXPECT_EQ(g_Queries[0].buffer, nullptr) << "hit buffer size 0 asks for all hits";
}

TEST_F(PhysicsRaycasterTest, AHitBufferIsMadeOnceForItsSizeAndReusedUntilTheSizeChanges)
{
    m_Raycaster->set_hitBufferSize(4);
    // The first cast allocates, since the allocated size is not yet 4. The second finds the sizes
    // equal and passes the same array, which the pointer comparison below proves.
    CastAt(400, 200);
    CastAt(400, 200);
    ASSERT_EQ(g_Queries.size(), 2u);
    ASSERT_NE(g_Queries[0].buffer, nullptr);
    EXPECT_EQ(TorvicArrayLength(g_Queries[0].buffer), 4);
    EXPECT_EQ(g_Queries[1].buffer, g_Queries[0].buffer) << "reused";
    // Setting the size allocates nothing; the next cast sees 8 against 4 and makes the new array.
    m_Raycaster->set_hitBufferSize(8);
    CastAt(400, 200);
    ASSERT_EQ(g_Queries.size(), 3u);
    EXPECT_EQ(TorvicArrayLength(g_Queries[2].buffer), 8);
    EXPECT_EQ(m_Raycaster->m_AllocatedBufferSize, 8);

    // Without the into-array query nothing is asked at all.
    PhysicsQueryBinding::get_instance()->hitsInto3D = nullptr;
    g_Queries.clear();
    // The size is still 8, so the into-array query is needed. QueryHits returns -1 and does not
    // fall back to the all-hits query, although that one is still bound.
    CastAt(400, 200);
    EXPECT_TRUE(g_Queries.empty());
    EXPECT_EQ(m_Results->get_Count(), 0);
}

// Casts with both raycasters at one point outside the pixel rectangle, which separates the missing
// 2D query from the missing rectangle test.
TEST_F(PhysicsRaycasterTest, TheTwoDimensionalRaycasterQueriesWithoutThePixelTestAndOnlyWhenBound)
{
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    auto* raycaster = AddScript<Api::UIEvents::Physics2DRaycaster>(camera.GetGameObject());
    g_Queries.clear();
    // Beyond both upper edges, 800 and 400.
    m_Info->position = Api::Vector2{900, 500};
    raycaster->Raycast(m_Info, m_Results);
    EXPECT_TRUE(g_Queries.empty()) << "the 2D queries are not offered in this build";

    // The raycaster's hit buffer size was not set, so the query that returns all hits is the one
    // it needs.
    PhysicsQueryBinding::get_instance()->allIntersections2D =
        PhysicsQueryBinding::Over<Api::UI::AllIntersections2DQuery, &FakePhysics::AllIntersections>();
    raycaster->Raycast(m_Info, m_Results);
    EXPECT_EQ(g_Queries.size(), 1u) << "outside the pixel rectangle the 2D raycaster still asks";
    EXPECT_EQ(m_Results->get_Count(), 0);
    // The count stays at 1 because the 3D raycaster returns at its rectangle test, before any
    // query.
    CastAt(900, 500);
    EXPECT_EQ(g_Queries.size(), 1u) << "the 3D one does not";
}

TEST_F(PhysicsRaycasterTest, TheBindingOffersTheThreeDimensionalSingleAndAllHitQueriesOnly)
{
    PhysicsQueryBinding* binding = PhysicsQueryBinding::get_instance();
    // SetUp bound fakes, so the binding is constructed again to see what it offers by itself.
    binding->Construct();
    EXPECT_NE(binding->singleHit3D, nullptr);
    EXPECT_NE(binding->allHits3D, nullptr);
    EXPECT_EQ(binding->hitsInto3D, nullptr);
    EXPECT_EQ(binding->singleHit2D, nullptr);
    EXPECT_EQ(binding->allIntersections2D, nullptr);
    EXPECT_EQ(binding->intersectionsInto2D, nullptr);
    // Construct worked on the shared object in place; a later get_instance does not hand out a new
    // one.
    EXPECT_EQ(PhysicsQueryBinding::get_instance(), binding);
}

// The managed classes of the native objects the scene's queries hand out.
ScriptingClassPtr SceneClassOf(const RuntimeType* type)
{
    // Covers the three native types this scene needs, matched exactly; any other type gets no
    // managed class.
    if (type == BoxCollider::GetClassType())
        return TorvicClassOf<Api::BoxCollider>();
    if (type == GameObject::GetClassType())
        return TorvicClassOf<Api::GameObject>();
    if (type == Camera::GetClassType())
        return TorvicClassOf<Api::Camera>();
    return nullptr;
}

// Real boxes in a physics scene in front of the camera.
class PhysicsRaycasterSceneTest : public PhysicsRaycasterTest
{
  protected:
    void SetUp() override
    {
        InitializePhysicsModule();
        PhysicsRaycasterTest::SetUp();
        // The physics manager is created and placed in the context before the boxes get their
        // colliders.
        m_Physics = &Produce<PhysicsManager>();
        m_Physics->Reset();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->OnCreatedOrLoaded(0);
        InitPhysicsScriptingClasses();
        SetScriptingClassForNativeTypeLookup(&SceneClassOf);
        for (int i = 0; i < 5; ++i)
        {
            GameObject& box = MakeObject(("box " + std::to_string(i)).c_str());
            // The boxes stand at z 8, 6, 4, 2 and 0. With the camera at z -10, box 4 is the
            // nearest and box 0 the farthest, so creation order is the reverse of the expected
            // order.
            box.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, 0.0f, 8.0f - 2.0f * i));
            BoxCollider& collider = Produce<BoxCollider>();
            collider.Reset();
            EXPECT_TRUE(AddComponent(box, collider));
        }
    }
    void TearDown() override
    {
        // Undone in the opposite order to SetUp: the base fixture first, then the manager pointer,
        // and the physics module last.
        PhysicsRaycasterTest::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        CleanupPhysicsModule();
    }
    // Also checks that each result's index equals its place in the list, for every test that asks
    // for names.
    std::vector<std::string> HitNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_Results->get_Count(); ++i)
        {
            Api::UIEvents::RaycastResult result = m_Results->get_Item(i);
            // The managed object is only a wrapper; the name is read from the native object behind
            // it.
            names.push_back(static_cast<GameObject*>(result.m_GameObject->m_CachedPtr)->GetName());
            EXPECT_EQ(result.index, static_cast<float>(i));
        }
        return names;
    }

    PhysicsManager* m_Physics = nullptr;
};

TEST_F(PhysicsRaycasterSceneTest, TheBoxesUnderThePointerAreReportedNearestFirstAtMostTheBufferSize)
{
    PhysicsQueryBinding* binding = PhysicsQueryBinding::get_instance();
    // Drops the fake queries from SetUp, so this cast reaches the real physics scene.
    binding->Construct();
    CastAt(400, 200);
    EXPECT_EQ(HitNames(), (std::vector<std::string>{"box 4", "box 3", "box 2", "box 1", "box 0"}))
        << "all hits through the bound query";

    // Of the five boxes the fake writes 0, 1, 2 and 3 into the four places and leaves out box 4.
    // The raycaster then turns them round.
    binding->hitsInto3D = PhysicsQueryBinding::Over<Api::UI::HitsInto3DQuery, &FakePhysics::SceneHitsInto>();
    m_Raycaster->set_hitBufferSize(4);
    // Without this the four new results would follow the five from the first cast.
    m_Results->Clear();
    CastAt(400, 200);
    // The four the buffer held (the farthest four), sorted nearest first.
    EXPECT_EQ(HitNames(), (std::vector<std::string>{"box 3", "box 2", "box 1", "box 0"}));
    ASSERT_EQ(m_Results->get_Count(), 4);
    // Checks the distances themselves, not just the names, for the same order.
    EXPECT_LT(m_Results->get_Item(0).distance, m_Results->get_Item(3).distance);
}
} // namespace PhysicsRaycasterTests
