// The graphic raycaster over real canvases and graphics: which graphics are hit, their distances,
// reversed graphics, the viewport, and physics hits blocking a world-space canvas.
#include "Managed/UI/UIGraphicRaycaster.h"

#include "Managed/EngineApi/core/CoreModuleAttributeHelper.h"
#include "Managed/UI/UIEvents/EventSystem.h"
#include "Managed/UI/UIEvents/InputTestSupport.h"
#include "Managed/UI/UIEvents/Physics2DRaycaster.h"
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIPhysicsQueryBinding.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::GraphicRaycasterTests
{
// The blocking query the tests give the binding: one hit at the distance they set.
inline float g_BlockAt = 0.0f;

// Stands in for the physics module: it ignores the ray, reach and mask, so a test controls
// blocking through g_BlockAt alone.
struct FakePhysics : System::Object
{
    static VorunEngine::UI::RaycastHits AllHits(VorunEngine::Ray, float, int32_t)
    {
        auto* hits = System::Collections::Generic::TorvicNewArrayOf<VorunEngine::RaycastHit>(1);
        TorvicArrayAt(hits, 0).distance = g_BlockAt;
        return hits;
    }
};

TORVIC_CLASS("GraphicRaycasterTests.dll", FakePhysics, System::Object, "GraphicRaycasterTests", "FakePhysics",
             kTorvicTypePublic)
{
    Method<&FakePhysics::AllHits>("AllHits");
}
} // namespace Managed::GraphicRaycasterTests

namespace UIGraphicRaycasterTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::GraphicRaycaster;
using Api::UIEvents::PointerEventInfo;
using Api::UIEvents::RaycastResult;

// Adds one pointer event and one result list, reused by the casts within a test, to the overlay
// canvas that GraphicTest sets up.
class GraphicRaycasterTest : public GraphicTest
{
  protected:
    void SetUp() override
    {
        GraphicTest::SetUp();
        m_Info = Managed::InputTestSupport::NewRecord<PointerEventInfo>(nullptr);
        m_Results = GraphicRaycaster::ResultList::New();
    }
    void TearDown() override
    {
        // The binding is a shared instance, so constructing it again removes a fake query a test
        // installed before the next test can see it.
        Api::UI::PhysicsQueryBinding::get_instance()->Construct();
        GraphicTest::TearDown();
    }
    // Draws the canvases so that their graphics have depths.
    void Draw(UI::Canvas& canvas)
    {
        // Order matters: Run rebuilds the waiting graphics, and collecting the canvas's
        // instructions afterwards gives them their depths.
        Run();
        canvas.CollectInstructions();
    }
    // The names of the objects hit at the position, in result order, and their distances.
    std::vector<std::string> HitsAt(GraphicRaycaster* raycaster, Api::Vector2 position,
                                    std::vector<float>* distances = nullptr)
    {
        // Raycast appends and numbers results from the list's count, so the index check below
        // holds only from an empty list.
        m_Results->Clear();
        m_Info->position = position;
        raycaster->Raycast(m_Info, m_Results);
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_Results->get_Count(); ++i)
        {
            RaycastResult result = m_Results->get_Item(i);
            // The managed object holds its native counterpart in m_CachedPtr, and the name is read
            // from there.
            names.push_back(static_cast<GameObject*>(result.m_GameObject->m_CachedPtr)->GetName());
            EXPECT_EQ(result.index, static_cast<float>(i));
            EXPECT_EQ(result.raycaster, raycaster);
            if (distances != nullptr)
                distances->push_back(result.distance);
        }
        return names;
    }
    // A graphic of the size centred on the screen's middle, (400, 200).
    Api::UI::Graphic* Centred(const char* name, float size)
    {
        // A null parent places the graphic under the fixture's overlay canvas.
        Api::UI::Graphic* graphic = MakeGraphic(name, nullptr, Vector2f(size, size));
        RectOf(ObjectOf(graphic)).SetPosition(Vector3f(400.0f, 200.0f, 0.0f));
        return graphic;
    }
    static GameObject& ObjectOf(Api::UI::Graphic* graphic)
    {
        return *static_cast<GameObject*>(graphic->get_gameObject()->m_CachedPtr);
    }

    PointerEventInfo* m_Info = nullptr;
    GraphicRaycaster::ResultList* m_Results = nullptr;
};

using Names = std::vector<std::string>;

// Four graphics share one centre, so the rectangle cannot tell them apart there; drawing, the
// raycast flag, culling and depth decide the outcome.
TEST_F(GraphicRaycasterTest, AnOverlayCanvasHitsItsDrawnRaycastGraphicsDeepestFirstAtDistanceZero)
{
    auto* raycaster = AddScript<GraphicRaycaster>(*m_CanvasObject);
    // Made before "front", so it is drawn first and gets the lower depth.
    Centred("back", 200.0f);
    Centred("front", 40.0f);
    Api::UI::Graphic* silent = Centred("silent", 40.0f);
    Api::UI::Graphic* culled = Centred("culled", 40.0f);
    silent->set_acceptsRaycasts(false);
    EXPECT_TRUE(HitsAt(raycaster, {400, 200}).empty()) << "nothing drawn yet: every depth is -1";

    Draw(*m_Canvas);
    // This graphic is also under the pointer, so its absence from the result comes from the cull
    // check.
    RendererOf(culled).SetCull(true);
    std::vector<float> distances;
    EXPECT_EQ(HitsAt(raycaster, {400, 200}, &distances), (Names{"front", "back"}));
    EXPECT_EQ(distances, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_GT(m_Results->get_Item(0).depth, m_Results->get_Item(1).depth);
    // 80 to the right of the centre: inside the half-width of 100 of "back", outside the 20 of
    // "front".
    EXPECT_EQ(HitsAt(raycaster, {480, 200}), (Names{"back"})) << "outside the small graphics";
    // 900 / 800 = 1.125, past the right edge at 1.
    EXPECT_TRUE(HitsAt(raycaster, {900, 200}).empty()) << "outside the viewport";
    // -5 / 400 = -0.0125, just under the lower edge at 0.
    EXPECT_TRUE(HitsAt(raycaster, {400, -5}).empty()) << "below the viewport";
    EXPECT_EQ(raycaster->get_raycastCamera(), nullptr);
    // An overlay canvas reports its own sorting order, here 0, where another mode would report the
    // lowest integer.
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 0);
}

TEST_F(GraphicRaycasterTest, AGraphicTurnedAroundIsSkippedOnlyWhileReversedGraphicsAreIgnored)
{
    auto* raycaster = AddScript<GraphicRaycaster>(*m_CanvasObject);
    Api::UI::Graphic* turned = Centred("turned", 40.0f);
    // Pi radians about y turns the graphic's forward to -z, so its dot with the overlay reference
    // (0, 0, 1) is -1.
    RectOf(ObjectOf(turned)).SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 3.14159265f, 0.0f)));
    Draw(*m_Canvas);
    // On by default, set in Construct.
    EXPECT_TRUE(raycaster->get_ignoreReversedGraphics());
    EXPECT_TRUE(HitsAt(raycaster, {400, 200}).empty());
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(HitsAt(raycaster, {400, 200}), (Names{"turned"}));
}

TEST_F(GraphicRaycasterTest, APhysicsHitInFrontOfAWorldCanvasDropsTheFartherGraphics)
{
    // Ten units in front of the canvas at the origin, looking along +z.
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    GameObject& canvasObject = MakeObject("world");
    UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kWorldSpace);
    // With a live world camera set, the raycaster uses it and does not fall back to the main
    // camera.
    canvas.SetWorldCamera(camera.GetInstanceID());
    auto* raycaster = AddScript<GraphicRaycaster>(canvasObject);
    Api::UI::Graphic* nearer = MakeGraphic("near", &canvasObject, Vector2f(2.0f, 2.0f));
    Api::UI::Graphic* farther = MakeGraphic("far", &canvasObject, Vector2f(2.0f, 2.0f));
    // Four units from the camera, so 3.7 from the ray's origin on the near plane; "far" at z 0 is
    // 9.7 from it.
    RectOf(ObjectOf(nearer)).SetLocalPosition(Vector3f(0.0f, 0.0f, -6.0f));
    RectOf(ObjectOf(farther)).SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    Draw(canvas);
    std::vector<float> distances;
    Names all = HitsAt(raycaster, {400, 200}, &distances);
    // Sorted so that this first check concerns which graphics are hit, not their order.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all, (Names{"far", "near"})) << "unblocked, both are hit";

    Api::UI::PhysicsQueryBinding* binding = Api::UI::PhysicsQueryBinding::get_instance();
    binding->allHits3D = Api::UI::PhysicsQueryBinding::Over<Api::UI::AllHits3DQuery,
                                                            &Managed::GraphicRaycasterTests::FakePhysics::AllHits>();
    // Lies between the two distances, 3.7 and 9.7, so it can block "far" alone.
    Managed::GraphicRaycasterTests::g_BlockAt = 7.0f;
    // The order follows depth, not distance: "far" was made last, is drawn on top and comes first
    // although it is farther away.
    EXPECT_EQ(HitsAt(raycaster, {400, 200}), (Names{"far", "near"})) << "blocking is off by default";
    raycaster->set_blockingObjects(Api::UI::BlockingKind::Objects3D);
    distances.clear();
    EXPECT_EQ(HitsAt(raycaster, {400, 200}, &distances), (Names{"near"}));
    ASSERT_EQ(distances.size(), 1u);
    // Measured from the ray's origin on the near plane, 0.3 in front of the camera.
    EXPECT_NEAR(distances[0], 3.7f, 1e-3f);
    // The 3D fake is still bound, but this kind does not ask it, and the missing 2D query blocks
    // nothing.
    raycaster->set_blockingObjects(Api::UI::BlockingKind::Objects2D);
    EXPECT_EQ(HitsAt(raycaster, {400, 200}).size(), 2u) << "the 2D queries are not bound in this build";
    EXPECT_EQ(binding->allIntersections2D, nullptr);
}

// Checks the dependency attributes through the engine's own lookup, including one that a class
// gets from its base.
TEST_F(GraphicRaycasterTest, EachRaycasterRequiresTheComponentItCastsFrom)
{
    namespace Api = Managed::VorunEngine;
    const struct
    {
        const char* what;
        Managed::System::Type* raycaster;
        Managed::System::Type* required;
    } cases[] = {
        {"graphic raycaster", Api::TypeOf<Api::UI::GraphicRaycaster>(), Api::TypeOf<Api::Canvas>()},
        {"physics raycaster", Api::TypeOf<Api::UIEvents::PhysicsRaycaster>(), Api::TypeOf<Api::Camera>()},
        {"2D physics raycaster, by inheritance", Api::TypeOf<Api::UIEvents::Physics2DRaycaster>(),
         Api::TypeOf<Api::Camera>()},
    };
    for (const auto& c : cases)
    {
        auto* required = Api::AttributeHelperEngine::GetRequiredComponents(c.raycaster);
        // Stops here on a null array, which the loop below could not read.
        ASSERT_NE(required, nullptr) << c.what;
        bool found = false;
        // Searches the whole array, so the test holds if a class comes to require further
        // components.
        for (int32_t i = 0; i < TorvicArrayLength(required); ++i)
            found = found || TorvicArrayAt(required, i) == c.required;
        EXPECT_TRUE(found) << c.what;
    }
}
} // namespace UIGraphicRaycasterTests
