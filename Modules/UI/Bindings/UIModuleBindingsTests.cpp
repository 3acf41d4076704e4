/*
 * Exercises the managed wrappers of canvases, canvas groups, canvas renderers and the rect
 * utilities, and checks that calls on them reach the native code behind them. Tests on components
 * build native objects with the fixture's helpers, fetch their wrappers through WrapperOf, call
 * the wrapper and then read back from either side. The vertex stream test works on managed lists
 * instead and needs no component. Managed exceptions are caught with ExceptionRaisedBy, which
 * yields null when nothing was raised, and are compared by class name and, in one test, by
 * message.
 */
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/EngineApi/ui/UIModuleProfilerApi.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace Api = Managed::VorunEngine;
// The list type is taken from the wrapper class itself, so the lists built here have exactly the
// type its stream calls accept.
template <class T> using List = Api::CanvasRenderer::ListOf<T>;

using UIModuleBindingsTest = UIScriptingTest;

// Calls on the nested canvas must land on the canvas that holds the effective value: the root for
// scale, render mode and camera, the sorting root for the order. The steps share two canvases and
// build on one another, so their order matters.
TEST_F(UIModuleBindingsTest, CanvasCallsReachTheEffectiveValues)
{
    GameObject& rootObject = MakeObject("Root");
    UI::Canvas& root = AddCanvas(rootObject, UI::Canvas::kScreenSpaceOverlay);
    UI::Canvas& nested = AddCanvas(MakeObject("Nested", &rootObject), UI::Canvas::kWorldSpace);
    Api::Canvas* rootWrapper = WrapperOf<Api::Canvas>(root);
    Api::Canvas* nestedWrapper = WrapperOf<Api::Canvas>(nested);
    // The order is narrowed to a signed 16-bit value: 40000 - 65536 = -25536. The nested canvas
    // does not override sorting yet, so it reports the same number.
    rootWrapper->set_sortingOrder(40000);
    EXPECT_EQ(nestedWrapper->get_sortingOrder(), -25536) << "the sorting root's, stored in 16 bits";
    // The setter walks up to the root and raises 0 to the minimum of 0.0001, which is why the
    // result is read from the root's wrapper.
    nestedWrapper->set_scaleFactor(0.0f);
    EXPECT_EQ(rootWrapper->get_scaleFactor(), 0.0001f);
    EXPECT_FALSE(nestedWrapper->get_isRootCanvas());
    EXPECT_EQ(nestedWrapper->get_rootCanvas(), rootWrapper);
    // The nested canvas was added as a world space one, but the mode is read from the root, an
    // overlay canvas with mode 0.
    EXPECT_EQ(nestedWrapper->get_renderMode(), 0);
    EXPECT_EQ(rootWrapper->get_renderOrder(), 0);
    // Overriding takes the nested canvas out of its parent's list and hands it to the manager, so
    // from here on it has an order of its own, after the root's 0.
    nestedWrapper->set_overrideSorting(true);
    EXPECT_TRUE(nestedWrapper->get_overrideSorting());
    EXPECT_EQ(nestedWrapper->get_renderOrder(), 1);
    nestedWrapper->set_additionalShaderChannels(Api::AdditionalCanvasShaderChannels::Normal);
    EXPECT_EQ(nested.GetAdditionalShaderChannels(), 8);

    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // This only stores the fields. The camera is still unset at this point, so the canvas counts
    // as an overlay until the next call.
    root.SetFieldsForEditing(UI::Canvas::kScreenSpaceCamera, 100.0f, false, false, 0.0f);
    rootWrapper->set_worldCamera(WrapperOf<Api::Camera>(camera));
    EXPECT_EQ(rootWrapper->get_worldCamera(), WrapperOf<Api::Camera>(camera));
    // The camera now resolves, so the root's stored mode, 1, becomes the effective one for the
    // nested canvas too.
    EXPECT_EQ(nestedWrapper->get_renderMode(), 1);
    // A null wrapper is stored as the ID for no object. The stored mode stays at camera, and only
    // the reported one falls back to 0.
    rootWrapper->set_worldCamera(nullptr);
    EXPECT_EQ(root.GetWorldCameraID(), kInstanceIDNone);
    EXPECT_EQ(rootWrapper->get_renderMode(), 0) << "a camera canvas without its camera is an overlay";
    EXPECT_EQ(rootWrapper->get_worldCamera(), nullptr);

    // The default materials: made once, named, and made anew when destroyed.
    Api::Material* first = Api::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(first, nullptr);
    // The same wrapper pointer must come back, not merely a wrapper of an equal material.
    EXPECT_EQ(Api::Canvas::GetDefaultCanvasMaterial(), first);
    Material* native = static_cast<Material*>(first->m_CachedPtr);
    EXPECT_STREQ(native->GetName(), "Default UI Material");
    EXPECT_EQ(native->GetHideFlags(), Material::kHideAndDontSave);
    Api::Material* etc1 = Api::Canvas::GetETC1SupportedCanvasMaterial();
    ASSERT_NE(etc1, nullptr);
    EXPECT_NE(etc1, first);
    EXPECT_STREQ(static_cast<Material*>(etc1->m_CachedPtr)->GetName(), "ETC1 Supported UI Material");
    // The native object is destroyed behind the back of whatever remembers it. The next request
    // must notice this and return a wrapper with a live native pointer, not the stale one.
    DestroySingleObject(native);
    Api::Material* remade = Api::Canvas::GetDefaultCanvasMaterial();
    ASSERT_NE(remade, nullptr);
    ASSERT_NE(remade->m_CachedPtr, nullptr);
    EXPECT_STREQ(static_cast<Material*>(remade->m_CachedPtr)->GetName(), "Default UI Material");
    // The test destroys the materials it caused to be made, so that they do not outlive it.
    DestroySingleObject(static_cast<Material*>(remade->m_CachedPtr));
    DestroySingleObject(static_cast<Material*>(etc1->m_CachedPtr));
}

// Passes values through the group and renderer wrappers, then checks how calls fail once the
// native pointer is gone. The renderer part follows one renderer from its materials through
// collection and movement to Clear.
TEST_F(UIModuleBindingsTest, GroupAndRendererCallsReachTheComponents)
{
    GameObject& canvasObject = MakeObject("Canvas");
    AddCanvas(canvasObject, UI::Canvas::kScreenSpaceOverlay);
    GameObject& element = MakeObject("Element", &canvasObject);
    UI::CanvasGroup& group = AddGroup(element, 1.0f);
    UI::CanvasRenderer& renderer = Produce<UI::CanvasRenderer>();
    ASSERT_TRUE(AddComponent(element, renderer));
    Api::CanvasGroup* groupWrapper = WrapperOf<Api::CanvasGroup>(group);
    // Alpha above 1 is out of range and must read back as 1.
    groupWrapper->set_alpha(1.5f);
    EXPECT_EQ(groupWrapper->get_alpha(), 1.0f);
    EXPECT_TRUE(groupWrapper->get_interactable());
    EXPECT_FALSE(groupWrapper->get_ignoreParentGroups());

    Api::CanvasRenderer* rendererWrapper = WrapperOf<Api::CanvasRenderer>(renderer);
    Material& material = Produce<Material>();
    // Two slots make 0 and 1 the valid indices, so reading slot 2 below gives null instead of
    // raising.
    rendererWrapper->set_materialCount(2);
    rendererWrapper->SetMaterial(WrapperOf<Api::Material>(material), 1);
    EXPECT_EQ(rendererWrapper->GetMaterial(1), WrapperOf<Api::Material>(material));
    EXPECT_EQ(rendererWrapper->GetMaterial(2), nullptr);
    rendererWrapper->SetMaterial(nullptr, 1);
    EXPECT_EQ(renderer.GetMaterial(1), nullptr) << "null means none";
    // The bits left by the earlier calls are cleared first, so that the mask below shows what
    // SetColor alone sets: 0x800 and 0x40.
    renderer.ClearDirtyBits();
    rendererWrapper->SetColor(Api::Color{0.5f, 0.25f, 1.0f, 1.0f});
    EXPECT_EQ(renderer.GetDirtyBits(), 0x840);
    const Api::Color color = rendererWrapper->GetColor();
    EXPECT_EQ(color.g, 0.25f);
    rendererWrapper->EnableRectClipping(Api::Rect{1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(renderer.GetClipRect(), Rectf(1.0f, 2.0f, 3.0f, 4.0f));
    rendererWrapper->set_cull(true);
    EXPECT_TRUE(rendererWrapper->get_cull());
    EXPECT_EQ(rendererWrapper->get_absoluteDepth(), -1) << "no instruction before the canvas collects";
    // Transform changes are processed before the canvas collects. Collecting then gives the
    // renderer its instruction, and as the only renderer under the canvas it gets depth 0.
    UI::CanvasRenderer::ProcessTransformChanges();
    renderer.GetCanvas()->CollectInstructions();
    EXPECT_EQ(rendererWrapper->get_absoluteDepth(), 0);
    // After the sync the renderer counts as unmoved, which gives the position change below a known
    // state to start from.
    renderer.SyncInstructions();
    EXPECT_FALSE(rendererWrapper->get_hasMoved());
    element.QueryTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(rendererWrapper->get_hasMoved());
    rendererWrapper->Clear();
    EXPECT_EQ(rendererWrapper->get_materialCount(), 0);

    // A wrapper whose component is gone raises an empty null reference.
    rendererWrapper->m_CachedPtr = nullptr;
    groupWrapper->m_CachedPtr = nullptr;
    // The three lambdas have different types, and an initializer list needs a single one, hence
    // the explicit std::function around each.
    for (const auto& call : {std::function<void()>([&] { rendererWrapper->set_cull(false); }),
                             std::function<void()>([&] { rendererWrapper->SetMaterial(nullptr, 0); }),
                             std::function<void()>([&] { groupWrapper->get_alpha(); })})
    {
        ScriptingObjectPtr exception = ExceptionRaisedBy(call);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
        EXPECT_EQ(ManagedExceptionMessage(exception), "");
    }
}

// Writes x into the position, the first texture coordinates and the red channel, so a value found
// in any of these output lists tells which vertex it came from. x must lie in 0 to 255 to fit the
// colour byte.
Api::UIVertex Vertex(float x)
{
    Api::UIVertex vertex{};
    vertex.position = Api::Vector3{x, 0.0f, 0.0f};
    vertex.uv0 = Api::Vector2{x, x};
    vertex.color = Api::Color32{uint8_t(x), 0, 0, 255};
    return vertex;
}

// Splits four vertices into channel lists, builds a stream from these again, and then checks
// refused indices and a null list. The channel lists filled by the first step are the input of the
// later ones.
TEST_F(UIModuleBindingsTest, VertexStreamsConvertBothWaysAndRefuseIndicesOutsideAnyChannel)
{
    List<Api::UIVertex>* quad = List<Api::UIVertex>::New();
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f})
        quad->Add(Vertex(x));
    List<Api::Vector3>* positions = List<Api::Vector3>::New();
    List<Api::Color32>* colors = List<Api::Color32>::New();
    List<Api::Vector2>* uv[4] = {List<Api::Vector2>::New(), List<Api::Vector2>::New(), List<Api::Vector2>::New(),
                                 List<Api::Vector2>::New()};
    List<Api::Vector3>* normals = List<Api::Vector3>::New();
    List<Api::Vector4>* tangents = List<Api::Vector4>::New();
    List<int32_t>* indices = List<int32_t>::New();
    // The counter is kept because a refill has to advance it: managed enumerators compare it to
    // detect that their list has changed.
    const int32_t positionsVersion = positions->_version;
    // The index list is filled as well, with 0, 1, 2, 3 for the four vertices.
    Api::CanvasRenderer::SplitUIVertexStreams(quad, positions, colors, uv[0], uv[1], uv[2], uv[3], normals, tangents,
                                              indices);
    ASSERT_EQ(positions->get_Count(), 4);
    EXPECT_EQ(positions->get_Item(3).x, 3.0f);
    EXPECT_EQ(colors->get_Item(2).r, 2);
    EXPECT_EQ(uv[0]->get_Item(1).y, 1.0f);
    EXPECT_EQ(tangents->get_Count(), 4);
    EXPECT_GT(positions->_version, positionsVersion);
    ASSERT_EQ(indices->get_Count(), 4);
    EXPECT_EQ(indices->get_Item(3), 3);

    // Six indices over four vertices give six vertices.
    List<int32_t>* triangles = List<int32_t>::New();
    // Output 4 comes from index 3, so its x is 3, and output 5 from index 0, so its x is 0.
    for (int32_t index : {0, 1, 2, 2, 3, 0})
        triangles->Add(index);
    List<Api::UIVertex>* out = List<Api::UIVertex>::New();
    Api::CanvasRenderer::CreateUIVertexStream(out, positions, colors, uv[0], uv[1], uv[2], uv[3], normals, tangents,
                                              triangles);
    ASSERT_EQ(out->get_Count(), 6);
    EXPECT_EQ(out->get_Item(4).position.x, 3.0f);
    EXPECT_EQ(out->get_Item(5).uv0.x, 0.0f);

    // An index outside one channel list (here three normals) raises and writes nothing.
    List<Api::Vector3>* threeNormals = List<Api::Vector3>::New();
    for (int i = 0; i < 3; ++i)
        threeNormals->Add(Api::Vector3{0.0f, 0.0f, -1.0f});
    // One middle index of a triangle, and whether the call has to refuse it.
    struct Case
    {
        int32_t index;
        bool refused;
    };
    // Index 3 exists in the seven channels of four elements but not in the three normals, -1 tests
    // the lower bound, and 2 is the last index valid everywhere.
    for (const Case& c : {Case{3, true}, Case{-1, true}, Case{2, false}})
    {
        SCOPED_TRACE(c.index);
        List<int32_t>* triangle = List<int32_t>::New();
        for (int32_t index : {0, c.index, 2})
            triangle->Add(index);
        List<Api::UIVertex>* target = List<Api::UIVertex>::New();
        // An unchanged counter proves that the target was not even refilled with the same count.
        const int32_t version = target->_version;
        ScriptingObjectPtr exception = ExceptionRaisedBy(
            [&]
            {
                Api::CanvasRenderer::CreateUIVertexStream(target, positions, colors, uv[0], uv[1], uv[2], uv[3],
                                                          threeNormals, tangents, triangle);
            });
        if (c.refused)
        {
            ASSERT_NE(exception, nullptr);
            EXPECT_EQ(ManagedExceptionClassName(exception), "System.ArgumentException");
            EXPECT_EQ(target->get_Count(), 0);
            EXPECT_EQ(target->_version, version);
        }
        else
        {
            EXPECT_EQ(exception, nullptr);
            EXPECT_EQ(target->get_Count(), 3);
        }
    }

    // The positions are null here while the output list is valid, so the error must come from an
    // input channel.
    ScriptingObjectPtr exception = ExceptionRaisedBy(
        [&]
        {
            Api::CanvasRenderer::CreateUIVertexStream(out, nullptr, colors, uv[0], uv[1], uv[2], uv[3], normals,
                                                      tangents, triangles);
        });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ManagedExceptionClassName(exception), "System.ArgumentNullException");
}
// Checks hit testing and pixel snapping on a canvas with scale 2, and what each call returns when
// the rect or the canvas is null.
TEST_F(UIModuleBindingsTest, RectTransformUtilityTakesMissingObjectsAsNone)
{
    GameObject& canvasObject = MakeObject("Canvas");
    UI::Canvas& canvas = AddCanvas(canvasObject, UI::Canvas::kScreenSpaceOverlay);
    // The third argument turns pixel perfect on, for the snapping checks below.
    canvas.SetFieldsForEditing(UI::Canvas::kScreenSpaceOverlay, 100.0f, true, false, 0.0f);
    GameObject& element = MakeObject("Element", &canvasObject);
    canvas.SetScaleFactor(2.0f);
    RectTransform& rect = RectOf(element);
    rect.SetSizeDelta(Vector2f(100.0f, 50.0f));
    rect.SetAnchoredPosition(Vector2f(0.0f, 0.0f));
    auto* rectWrapper = WrapperOf<Api::RectTransform>(rect);
    auto* canvasWrapper = WrapperOf<Api::Canvas>(canvas);
    // The element sits at the screen centre: its right edge is at x = 400 + 2 x 50.
    EXPECT_TRUE(
        Api::RectTransformUtility::RectangleContainsScreenPoint(rectWrapper, Api::Vector2{500.0f, 200.0f}, nullptr));
    // The same point that lies on the element's edge is in no rectangle when the rect is null.
    EXPECT_FALSE(
        Api::RectTransformUtility::RectangleContainsScreenPoint(nullptr, Api::Vector2{500.0f, 200.0f}, nullptr));
    // At scale 2, 10.3 units are 20.6 pixels. These round to 21, and 21 / 2 = 10.5.
    const Api::Vector2 snapped =
        Api::RectTransformUtility::PixelAdjustPoint(Api::Vector2{10.3f, 0.0f}, rectWrapper, canvasWrapper);
    EXPECT_NEAR(snapped.x, 10.5f, 1e-4f);
    // Without a canvas there is no pixel grid to snap to, so the point comes back exactly as
    // given.
    const Api::Vector2 kept =
        Api::RectTransformUtility::PixelAdjustPoint(Api::Vector2{10.3f, 0.0f}, rectWrapper, nullptr);
    EXPECT_EQ(kept.x, 10.3f);
    const Api::Rect none = Api::RectTransformUtility::PixelAdjustRect(nullptr, canvasWrapper);
    EXPECT_EQ(none.width, 0.0f);
    // 100 units are 200 whole pixels at scale 2, so the adjusted width does not change.
    EXPECT_EQ(Api::RectTransformUtility::PixelAdjustRect(rectWrapper, canvasWrapper).width, 100.0f);

    // The profiler calls exist and do nothing.
    const ScriptingObjectPtr exception = ExceptionRaisedBy(
        [&]
        {
            // The null arguments of AddMarker must not raise either.
            Api::UISystemProfilerApi::BeginSample(Api::UISystemProfilerApiSampleType{});
            Api::UISystemProfilerApi::AddMarker(nullptr, nullptr);
            Api::UISystemProfilerApi::EndSample(Api::UISystemProfilerApiSampleType{});
        });
    EXPECT_EQ(exception, nullptr);
}
} // namespace
