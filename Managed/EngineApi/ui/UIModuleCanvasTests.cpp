// The UI module's canvas classes over the engine's own internal calls on real canvas components:
// the will-render event and the engine's class table entry for it, the convenience material call,
// the hit filter of canvas groups, the channels the stream conversions hand their lists to and the
// types the renderer's mesh and stream members declare.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/UIScriptingClasses.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Managed::CanvasTests
{
// Notes its id when called; the one marked to raise throws after noting.
struct RenderListener : System::Object
{
    int32_t id;
    bool raises;
    // One list shared by all listeners, so it records the order of calls across them. It outlives
    // a single test, which is why the fixture clears it.
    static std::vector<int32_t>& Heard()
    {
        static std::vector<int32_t> heard;
        return heard;
    }
    void OnWillRender()
    {
        // Noted before the throw, so a raising listener still appears in the list and a test can
        // tell that it was reached.
        Heard().push_back(id);
        if (raises)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "listener failed");
    }
};

// Registers the listener with the runtime in an assembly name of its own, so that it can be
// allocated as a managed object and its method placed in a delegate.
TORVIC_CLASS("CanvasTests.dll", RenderListener, System::Object, "CanvasTests", "RenderListener", kTorvicTypePublic)
{
    Field("id", &RenderListener::id);
    Field("raises", &RenderListener::raises);
    Method<&RenderListener::OnWillRender>("OnWillRender");
}
} // namespace Managed::CanvasTests

namespace UIModuleCanvasTests
{
using namespace Managed::VorunEngine;
namespace Api = Managed::VorunEngine;
using CoreModuleValueTests::ThrownClass;
using Managed::CanvasTests::RenderListener;
template <class T> using ListOf = CanvasRenderer::ListOf<T>;

// Guards the two pieces of static state these tests share, the list of heard ids and the canvas
// event field, so that the tests do not depend on their order.
class UIModuleCanvasTest : public UIScriptingTest
{
  protected:
    void SetUp() override
    {
        UIScriptingTest::SetUp();
        RenderListener::Heard().clear();
    }
    void TearDown() override
    {
        // The event field is static, so a listener left subscribed here would also run in the next
        // test that sends the event.
        Canvas::preRenderCanvases = nullptr;
        UIScriptingTest::TearDown();
    }

    // A canvas renderer on an element under an overlay canvas.
    UI::CanvasRenderer& MakeRenderer()
    {
        ::GameObject& canvasObject = MakeObject("Canvas");
        AddCanvas(canvasObject, UI::Canvas::kScreenSpaceOverlay);
        UI::CanvasRenderer& renderer = Produce<UI::CanvasRenderer>();
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // so cannot be used in a function that returns a reference.
        EXPECT_TRUE(AddComponent(MakeObject("Element", &canvasObject), renderer));
        return renderer;
    }
    // Builds a delegate by hand, filling in target and method directly instead of running a
    // constructor. Each call makes a new listener and a new handler, so a test that wants to add
    // or remove the same handler must keep the pointer.
    static CanvasPreRenderCanvasesHandler* Listener(int32_t id, bool raises = false)
    {
        auto* listener = reinterpret_cast<RenderListener*>(torvic_object_new(TorvicClassOf<RenderListener>()));
        listener->id = id;
        listener->raises = raises;
        auto* handler = reinterpret_cast<CanvasPreRenderCanvasesHandler*>(
            torvic_object_new(TorvicClassOf<CanvasPreRenderCanvasesHandler>()));
        handler->m_target = listener;
        handler->method = TorvicMethodOf<&RenderListener::OnWillRender>();
        return handler;
    }
};

TEST_F(UIModuleCanvasTest, TheWillRenderEventRunsEachSubscriptionInOrderUntilOneRaises)
{
    Canvas::SendWillRenderCanvases();
    EXPECT_TRUE(RenderListener::Heard().empty()) << "no subscriber: nothing";

    CanvasPreRenderCanvasesHandler* first = Listener(1);
    // The same pointer is added twice on purpose: subscriptions are counted, not merged.
    Canvas::add_preRenderCanvases(first);
    Canvas::add_preRenderCanvases(first);
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(RenderListener::Heard(), (std::vector<int32_t>{1, 1})) << "a handler added twice runs twice";

    RenderListener::Heard().clear();
    // The list is now 1, then 2 (raising), then 3. The send notes 1 and 2, and the exception from
    // 2 leaves the call before 3 is reached.
    Canvas::remove_preRenderCanvases(first);
    Canvas::add_preRenderCanvases(Listener(2, true));
    Canvas::add_preRenderCanvases(Listener(3));
    // Sent through RefreshCanvasesNow, which also shows that the on-demand path passes a
    // listener's exception to its caller.
    EXPECT_EQ(ThrownClass([] { Canvas::RefreshCanvasesNow(); }), "InvalidOperationException");
    EXPECT_EQ(RenderListener::Heard(), (std::vector<int32_t>{1, 2})) << "one removal leaves one; 3 never runs";

    // Drops the remaining listeners, so that the null check at the end can show that the rejected
    // handler was not stored.
    Canvas::preRenderCanvases = nullptr;
    // The C++ cast changes only the static type; the object's runtime class is still the base
    // MulticastDelegate. Target and method are copied from a working handler, which leaves the
    // class as the one reason for the rejection.
    auto* foreign = reinterpret_cast<CanvasPreRenderCanvasesHandler*>(
        torvic_object_new(TorvicClassOf<Managed::System::MulticastDelegate>()));
    foreign->method = first->method;
    foreign->m_target = first->m_target;
    EXPECT_EQ(ThrownClass([&] { Canvas::add_preRenderCanvases(foreign); }), "InvalidCastException");
    EXPECT_EQ(Canvas::preRenderCanvases, nullptr) << "the field is left unchanged";
}

TEST_F(UIModuleCanvasTest, TheEngineFindsTheSenderThroughTheUIClassTable)
{
    const UIScriptingClasses* classes = GetUIScriptingClasses();
    ASSERT_NE(classes->Canvas_SendWillRenderCanvases, nullptr);
    // The table entry must be the very method registered for the managed class, not merely one
    // with the same name.
    EXPECT_EQ(classes->Canvas_SendWillRenderCanvases, TorvicMethodOf<&Canvas::SendWillRenderCanvases>());
    Canvas::add_preRenderCanvases(Listener(7));
    TorvicObject* exception = nullptr;
    // The instance is null because the sender is static, and the arguments are null because it
    // takes none. A managed exception would come back through the last argument, hence the check
    // that follows.
    torvic_runtime_invoke_api(classes->Canvas_SendWillRenderCanvases, nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(RenderListener::Heard(), std::vector<int32_t>{7});
}

TEST_F(UIModuleCanvasTest, SettingAMaterialWithATextureKeepsAtLeastOneSlot)
{
    ::Material& material = Produce<::Material>();
    ::Texture2D& texture = Produce<::Texture2D>();
    // The texture needs to be created before its id can be compared at the end.
    ASSERT_TRUE(texture.InitTexture(4, 2, kTexFormatRGBA32, 0));
    ::Material& other = Produce<::Material>();
    // With 0 slots the call has to raise the count to 1; with 3 it has to leave the count alone.
    for (const int32_t slots : {0, 3})
    {
        SCOPED_TRACE(slots);
        UI::CanvasRenderer& native = MakeRenderer();
        native.SetMaterialCount(slots);
        // Marks the last of the three slots, so that a call which reset the slots would show up
        // below.
        if (slots > 2)
            native.SetMaterial(&other, 2);
        auto* renderer = WrapperOf<CanvasRenderer>(native);
        // Slot 0 starts out empty in both cases, including the one with no slots at all, so the
        // material found there later comes from the call under test.
        EXPECT_EQ(renderer->GetMaterial(), nullptr);
        renderer->SetMaterial(WrapperOf<Api::Material>(material), WrapperOf<Api::Texture>(texture));
        EXPECT_EQ(native.GetMaterialCount(), std::max(1, slots));
        EXPECT_EQ(native.GetMaterial(0), &material);
        // Compares wrapper pointers: the same native material has to give back the same managed
        // object.
        EXPECT_EQ(renderer->GetMaterial(), WrapperOf<Api::Material>(material));
        if (slots > 2)
        {
            EXPECT_EQ(native.GetMaterial(2), &other) << "the other slots are kept";
        }
        EXPECT_EQ(native.GetTextureID(), texture.GetTextureID());
    }
}

TEST_F(UIModuleCanvasTest, ACanvasGroupFiltersHitsByItsBlocksRaycastsFlag)
{
    Api::Camera* camera = WrapperOf<Api::Camera>(MakeCamera());
    for (const bool blocks : {true, false})
    {
        UI::CanvasGroup& group = AddGroup(MakeObject("Group"), 1.0f);
        group.SetBlocksRaycasts(blocks);
        // The handle is viewed as the interface, and the virtual call then has to find the group's
        // own implementation. A direct call to IsHitValid would not exercise the interface
        // registration.
        auto* filter = reinterpret_cast<ICanvasHitFilter*>(WrapperOf<CanvasGroup>(group));
        EXPECT_EQ(TorvicCallVirtual<&ICanvasHitFilter::IsHitValid>(filter, Vector2{5.0f, 6.0f}, camera), blocks);
        // A point with a negative coordinate and no camera must give the same answer as the
        // ordinary point above.
        EXPECT_EQ(TorvicCallVirtual<&ICanvasHitFilter::IsHitValid>(filter, Vector2{-1.0f, 0.0f}, nullptr), blocks);
    }
}

// Every channel of the vertices carries its own value, so a list handed to the wrong channel shows.
TEST_F(UIModuleCanvasTest, StreamConversionsHandEachListToItsOwnChannel)
{
    auto* vertices = ListOf<UIVertex>::New();
    for (int32_t i = 0; i < 3; ++i)
    {
        // For i = 2 this gives position.x 2, normal.y 2, tangent.z 2, color.r 12 and uv0.x to
        // uv3.x of 3, 4, 5 and 6. At a given index the four uv channels always differ, so a swap
        // between them is visible.
        const float f = static_cast<float>(i);
        UIVertex vertex{};
        vertex.position = Vector3{f, 0.0f, 0.0f};
        vertex.normal = Vector3{0.0f, f, 1.0f};
        vertex.tangent = Vector4{0.0f, 0.0f, f, 1.0f};
        vertex.color = Color32{static_cast<uint8_t>(10 + i), 0, 0, 255};
        vertex.uv0 = Vector2{1.0f + f, 0.0f};
        vertex.uv1 = Vector2{2.0f + f, 0.0f};
        vertex.uv2 = Vector2{3.0f + f, 0.0f};
        vertex.uv3 = Vector2{4.0f + f, 0.0f};
        vertices->Add(vertex);
    }
    auto* positions = ListOf<Vector3>::New();
    auto* colors = ListOf<Color32>::New();
    ListOf<Vector2>* uvs[] = {ListOf<Vector2>::New(), ListOf<Vector2>::New(), ListOf<Vector2>::New(),
                              ListOf<Vector2>::New()};
    auto* normals = ListOf<Vector3>::New();
    auto* tangents = ListOf<Vector4>::New();
    auto* indices = ListOf<int32_t>::New();
    // A leftover entry with two uses: the split without indices must leave it in place, and the
    // full split must replace it, giving a count of 3 rather than 4.
    indices->Add(7);

    CanvasRenderer::SplitUIVertexStreamsWithoutIndices(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3],
                                                       normals, tangents);
    ASSERT_EQ(positions->get_Count(), 3);
    EXPECT_EQ(indices->get_Count(), 1) << "the indices are not touched";
    // The channel lists still hold the first split's results. A count that stays at 3 shows that
    // they are overwritten and not appended to.
    CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents,
                                         indices);
    ASSERT_EQ(positions->get_Count(), 3);
    ASSERT_EQ(indices->get_Count(), 3);
    EXPECT_EQ(positions->get_Item(2).x, 2.0f);
    EXPECT_EQ(colors->get_Item(2).r, 12);
    // Channel uv starts at uv + 1, and index 2 adds 2, which makes 3 + uv.
    for (int32_t uv = 0; uv < 4; ++uv)
        EXPECT_EQ(uvs[uv]->get_Item(2).x, 3.0f + static_cast<float>(uv)) << "uv" << uv;
    EXPECT_EQ(normals->get_Item(2).y, 2.0f);
    EXPECT_EQ(tangents->get_Item(2).z, 2.0f);
    // The split numbers the vertices in sequence, so the last of the three indices is 2.
    EXPECT_EQ(indices->get_Item(2), 2);

    // Back through the indices 2, 0, 1: each vertex comes back whole.
    indices->Clear();
    // This order moves all three vertices, so a conversion that ignored the indices would fail at
    // each position.
    for (const int32_t index : {2, 0, 1})
        indices->Add(index);
    auto* rebuilt = ListOf<UIVertex>::New();
    CanvasRenderer::CreateUIVertexStream(rebuilt, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents,
                                         indices);
    ASSERT_EQ(rebuilt->get_Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        // The expected vertex is looked up through the index list: rebuilt entry 0 is compared
        // with original vertex 2, entry 1 with 0 and entry 2 with 1.
        const UIVertex expected = vertices->get_Item(indices->get_Item(i));
        const UIVertex actual = rebuilt->get_Item(i);
        // Comparing bytes covers the whole struct, including components the loop above left at
        // zero.
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(UIVertex)), 0) << "vertex " << i;
    }
}

// What scripts see: the mesh setter takes the managed mesh and each stream conversion its typed
// lists, the colours as packed bytes and the indices as 32-bit integers.
TEST_F(UIModuleCanvasTest, TheRendererDeclaresTheManagedMeshAndTypedStreamLists)
{
    // Returns one list of parameter classes per registered method of that name, in declaration
    // order. An unknown name gives an empty result and an overloaded one several lists, so the
    // comparisons below also pin the number of overloads.
    const auto parameterClasses = [](const char* name)
    {
        std::vector<std::vector<TorvicClass*>> overloads;
        for (const TorvicMethod* method : TorvicClassOf<CanvasRenderer>()->methods)
        {
            if (std::string(method->name) != name)
                continue;
            std::vector<TorvicClass*> classes;
            for (const TorvicType* parameter : method->parameters)
                classes.push_back(torvic_class_from_type(parameter));
            overloads.push_back(classes);
        }
        return overloads;
    };
    using Overloads = std::vector<std::vector<TorvicClass*>>;
    EXPECT_EQ(parameterClasses("SetMesh"), (Overloads{{TorvicClassOf<Api::Mesh>()}}));

    TorvicClass* const uv = ListOf<Vector2>::Class();
    // The nine lists in signature order: vertices, positions, colours, four uv lists, normals,
    // tangents. The two conversions that use indices add an integer list as the tenth.
    const std::vector<TorvicClass*> channels = {
        ListOf<UIVertex>::Class(), ListOf<Vector3>::Class(), ListOf<Color32>::Class(), uv, uv, uv, uv,
        ListOf<Vector3>::Class(),  ListOf<Vector4>::Class()};
    std::vector<TorvicClass*> withIndices = channels;
    withIndices.push_back(ListOf<int32_t>::Class());
    EXPECT_EQ(parameterClasses("SplitUIVertexStreams"), Overloads{withIndices});
    EXPECT_EQ(parameterClasses("CreateUIVertexStream"), Overloads{withIndices});
    EXPECT_EQ(parameterClasses("SplitUIVertexStreamsWithoutIndices"), Overloads{channels});
}
TEST_F(UIModuleCanvasTest, TheCanvasClassesNameTheirNativeClass)
{
    // The strings must equal the native names given in the class registrations, namespace
    // included.
    const std::pair<Managed::System::Type*, const char*> cases[] = {
        {TypeOf<Canvas>(), "UI::Canvas"},
        {TypeOf<CanvasGroup>(), "UI::CanvasGroup"},
        {TypeOf<CanvasRenderer>(), "UI::CanvasRenderer"},
    };
    for (const auto& [type, nativeName] : cases)
        EXPECT_EQ(CoreModuleValueTests::NativeTypeNameOf(type), nativeName);
}
} // namespace UIModuleCanvasTests
