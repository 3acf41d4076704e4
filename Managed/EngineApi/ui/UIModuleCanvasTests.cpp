// The UI module's canvas classes over recording internal calls: the will-render event and the
// engine's class table entry for it, the convenience material call, the hit filter of canvas
// groups, the order in which the stream conversions hand their lists over and the types the
// renderer's mesh and stream members declare.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Modules/UI/UIScriptingClasses.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::CanvasTests
{
// Notes its id when called; the one marked to raise throws after noting.
struct RenderListener : System::Object
{
    int32_t id;
    bool raises;
    static std::vector<int32_t>& Heard()
    {
        static std::vector<int32_t> heard;
        return heard;
    }
    void OnWillRender()
    {
        Heard().push_back(id);
        if (raises)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "listener failed");
    }
};

TORVIC_CLASS("CanvasTests.dll", RenderListener, System::Object, "CanvasTests", "RenderListener", kTorvicTypePublic)
{
    Field("id", &RenderListener::id);
    Field("raises", &RenderListener::raises);
    Method<&RenderListener::OnWillRender>("OnWillRender");
}
} // namespace Managed::CanvasTests

namespace
{
using namespace Managed::VorunEngine;
using CoreModuleValueTests::ThrownClass;
using Managed::CanvasTests::RenderListener;
using StreamObject = Managed::System::Object*;
template <class T> using ListOf = CanvasRenderer::ListOf<T>;

// What the engine keeps of one renderer or group.
struct FakeRenderer
{
    std::vector<Material*> slots;
    Texture* texture = nullptr;
    bool blocksRaycasts = false;
};
std::vector<std::string> g_Calls;
std::vector<StreamObject> g_Passed;

FakeRenderer& Fake(Object* self) { return *static_cast<FakeRenderer*>(self->m_CachedPtr); }
int32_t GetMaterialCount(CanvasRenderer* self)
{
    g_Calls.push_back("get count");
    return static_cast<int32_t>(Fake(self).slots.size());
}
void SetMaterialCount(CanvasRenderer* self, int32_t count)
{
    g_Calls.push_back("set count " + std::to_string(count));
    Fake(self).slots.resize(static_cast<size_t>(count), nullptr);
}
void SetMaterialAt(CanvasRenderer* self, Material* material, int32_t index)
{
    g_Calls.push_back("set material " + std::to_string(index));
    Fake(self).slots.at(static_cast<size_t>(index)) = material;
}
Material* GetMaterialAt(CanvasRenderer* self, int32_t index)
{
    const auto& slots = Fake(self).slots;
    return index >= 0 && static_cast<size_t>(index) < slots.size() ? slots[static_cast<size_t>(index)] : nullptr;
}
void SetTexture(CanvasRenderer* self, Texture* texture)
{
    g_Calls.push_back("set texture");
    Fake(self).texture = texture;
}
bool GetBlocksRaycasts(CanvasGroup* self) { return Fake(self).blocksRaycasts; }
template <size_t N> void RecordLists(std::string name, const StreamObject (&lists)[N])
{
    g_Calls.push_back(name);
    g_Passed.insert(g_Passed.end(), lists, lists + N);
}
void SplitStreams(StreamObject a, StreamObject b, StreamObject c, StreamObject d, StreamObject e, StreamObject f,
                  StreamObject g, StreamObject h, StreamObject i)
{
    RecordLists("split", {a, b, c, d, e, f, g, h, i});
}
void SplitIndices(StreamObject a, StreamObject b) { RecordLists("indices", {a, b}); }
void CreateStream(StreamObject a, StreamObject b, StreamObject c, StreamObject d, StreamObject e, StreamObject f,
                  StreamObject g, StreamObject h, StreamObject i, StreamObject j)
{
    RecordLists("create", {a, b, c, d, e, f, g, h, i, j});
}

class UIModuleCanvasTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        CoreModuleValueTests::AddTestInternalCalls({
            {"VorunEngine.CanvasRenderer::get_materialCount", reinterpret_cast<const void*>(&GetMaterialCount)},
            {"VorunEngine.CanvasRenderer::set_materialCount", reinterpret_cast<const void*>(&SetMaterialCount)},
            {"VorunEngine.CanvasRenderer::SetMaterial", reinterpret_cast<const void*>(&SetMaterialAt)},
            {"VorunEngine.CanvasRenderer::GetMaterial", reinterpret_cast<const void*>(&GetMaterialAt)},
            {"VorunEngine.CanvasRenderer::SetTexture", reinterpret_cast<const void*>(&SetTexture)},
            {"VorunEngine.CanvasGroup::get_blocksRaycasts", reinterpret_cast<const void*>(&GetBlocksRaycasts)},
            {"VorunEngine.CanvasRenderer::SplitUIVertexStreamsInternal", reinterpret_cast<const void*>(&SplitStreams)},
            {"VorunEngine.CanvasRenderer::SplitIndicesStreamsInternal", reinterpret_cast<const void*>(&SplitIndices)},
            {"VorunEngine.CanvasRenderer::CreateUIVertexStreamInternal", reinterpret_cast<const void*>(&CreateStream)},
        });
        g_Calls.clear();
        g_Passed.clear();
        RenderListener::Heard().clear();
    }
    void TearDown() override { Canvas::preRenderCanvases = nullptr; }

    template <class T> T* Handle(FakeRenderer& fake)
    {
        auto* handle = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
        handle->m_CachedPtr = &fake;
        return handle;
    }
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
    Canvas::add_preRenderCanvases(first);
    Canvas::add_preRenderCanvases(first);
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(RenderListener::Heard(), (std::vector<int32_t>{1, 1})) << "a handler added twice runs twice";

    RenderListener::Heard().clear();
    Canvas::remove_preRenderCanvases(first);
    Canvas::add_preRenderCanvases(Listener(2, true));
    Canvas::add_preRenderCanvases(Listener(3));
    EXPECT_EQ(ThrownClass([] { Canvas::RefreshCanvasesNow(); }), "InvalidOperationException");
    EXPECT_EQ(RenderListener::Heard(), (std::vector<int32_t>{1, 2})) << "one removal leaves one; 3 never runs";

    Canvas::preRenderCanvases = nullptr;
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
    EXPECT_EQ(classes->Canvas_SendWillRenderCanvases, TorvicMethodOf<&Canvas::SendWillRenderCanvases>());
    Canvas::add_preRenderCanvases(Listener(7));
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(classes->Canvas_SendWillRenderCanvases, nullptr, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(RenderListener::Heard(), std::vector<int32_t>{7});
}

TEST_F(UIModuleCanvasTest, SettingAMaterialWithATextureKeepsAtLeastOneSlot)
{
    auto* material = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
    auto* texture = reinterpret_cast<Texture*>(torvic_object_new(TorvicClassOf<Texture>()));
    const struct
    {
        size_t slots;
        const char* countWritten;
    } cases[] = {{0, "set count 1"}, {3, "set count 3"}};
    for (const auto& c : cases)
    {
        FakeRenderer fake;
        fake.slots.resize(c.slots, nullptr);
        g_Calls.clear();
        auto* renderer = Handle<CanvasRenderer>(fake);
        EXPECT_EQ(renderer->GetMaterial(), nullptr);
        renderer->SetMaterial(material, texture);
        const std::vector<std::string> order = {"get count", c.countWritten, "set material 0", "set texture"};
        EXPECT_EQ(g_Calls, order) << c.slots << " slots";
        EXPECT_EQ(fake.slots.size(), std::max<size_t>(1, c.slots));
        EXPECT_EQ(renderer->GetMaterial(), material);
        EXPECT_EQ(fake.texture, texture);
    }
}

TEST_F(UIModuleCanvasTest, ACanvasGroupFiltersHitsByItsBlocksRaycastsFlag)
{
    Camera* camera = reinterpret_cast<Camera*>(torvic_object_new(TorvicClassOf<Camera>()));
    for (const bool blocks : {true, false})
    {
        FakeRenderer fake;
        fake.blocksRaycasts = blocks;
        auto* filter = reinterpret_cast<ICanvasHitFilter*>(Handle<CanvasGroup>(fake));
        EXPECT_EQ(TorvicCallVirtual<&ICanvasHitFilter::IsHitValid>(filter, Vector2{5.0f, 6.0f}, camera), blocks);
        EXPECT_EQ(TorvicCallVirtual<&ICanvasHitFilter::IsHitValid>(filter, Vector2{-1.0f, 0.0f}, nullptr), blocks);
    }
}

TEST_F(UIModuleCanvasTest, StreamConversionsHandTheirListsOverInOrder)
{
    auto* vertices = ListOf<UIVertex>::New();
    auto* positions = ListOf<Vector3>::New();
    auto* colors = ListOf<Color32>::New();
    ListOf<Vector2>* uvs[] = {ListOf<Vector2>::New(), ListOf<Vector2>::New(), ListOf<Vector2>::New(),
                              ListOf<Vector2>::New()};
    auto* normals = ListOf<Vector3>::New();
    auto* tangents = ListOf<Vector4>::New();
    auto* indices = ListOf<int32_t>::New();
    const auto object = [](auto* list) { return reinterpret_cast<StreamObject>(list); };
    const std::vector<StreamObject> nine = {object(vertices), object(positions), object(colors),
                                            object(uvs[0]),   object(uvs[1]),    object(uvs[2]),
                                            object(uvs[3]),   object(normals),   object(tangents)};

    CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents,
                                         indices);
    std::vector<StreamObject> expected = nine;
    expected.insert(expected.end(), {object(vertices), object(indices)});
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"split", "indices"}));
    EXPECT_EQ(g_Passed, expected) << "the nine lists, then the vertices and the indices";

    g_Calls.clear();
    g_Passed.clear();
    CanvasRenderer::SplitUIVertexStreamsWithoutIndices(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3],
                                                       normals, tangents);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"split"});
    EXPECT_EQ(g_Passed, nine);

    g_Calls.clear();
    g_Passed.clear();
    CanvasRenderer::CreateUIVertexStream(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents,
                                         indices);
    expected = nine;
    expected.push_back(object(indices));
    EXPECT_EQ(g_Calls, std::vector<std::string>{"create"});
    EXPECT_EQ(g_Passed, expected);
}

// What scripts see: the mesh setter takes the managed mesh and each stream conversion its typed
// lists, the colours as packed bytes and the indices as 32-bit integers.
TEST_F(UIModuleCanvasTest, TheRendererDeclaresTheManagedMeshAndTypedStreamLists)
{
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
    EXPECT_EQ(parameterClasses("SetMesh"), (Overloads{{TorvicClassOf<Mesh>()}}));

    TorvicClass* const uv = ListOf<Vector2>::Class();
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
    const std::pair<Managed::System::Type*, const char*> cases[] = {
        {TypeOf<Canvas>(), "UI::Canvas"},
        {TypeOf<CanvasGroup>(), "UI::CanvasGroup"},
        {TypeOf<CanvasRenderer>(), "UI::CanvasRenderer"},
    };
    for (const auto& [type, nativeName] : cases)
        EXPECT_EQ(CoreModuleValueTests::NativeTypeNameOf(type), nativeName);
}
} // namespace
