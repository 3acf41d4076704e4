/*
 * Drives the renderer and mesh filter calls as managed code would, through icalls looked up by
 * full signature, and checks the native component afterwards. Each test builds a game object with
 * a mesh renderer, passes wrappers in, and compares wrappers, instance IDs or native pointers
 * coming out. Materials that the calls instantiate are adopted by the fixture so that they are
 * destroyed with its own objects. Property blocks are managed objects whose cached pointer the
 * test sets by hand.
 */
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Obj = ScriptingObjectPtr;

class RendererBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The class is looked up by name because the tests create blocks themselves, without
        // running the managed constructor. It has to follow the base SetUp, which prepares the
        // fixture this one builds on.
        m_BlockClass = torvic_class_from_name(torvic_image_create("VorunEngine.CoreModule.dll"), "VorunEngine",
                                              "MaterialPropertyBlock");
    }

    // Makes a component, resets it to its defaults and only then attaches it. A failed attach is
    // reported as a test failure, but the component is still returned.
    template <typename T> T& AddTo(GameObject& gameObject)
    {
        T& component = Make<T>();
        component.Reset();
        EXPECT_TRUE(AddComponent(gameObject, component));
        return component;
    }
    // The game object comes back through the reference parameter, so a test can add more
    // components beside the renderer, as the mesh filter test does.
    MeshRenderer& MakeRenderer(GameObject*& gameObject)
    {
        gameObject = &MakeChild("Crate", nullptr);
        return AddTo<MeshRenderer>(*gameObject);
    }
    Material& MakeMaterial(const char* name)
    {
        Material& material = Make<Material>();
        material.SetName(name);
        return material;
    }
    // Native objects the calls made, destroyed with the fixture's.
    Material* Instance(Obj wrapper)
    {
        // A wrapper holds its native object as the cached pointer. It is null for a wrapper
        // without one, and then there is nothing to adopt.
        auto* material = static_cast<Material*>(ScriptingObjectGetCachedPtr(wrapper));
        if (material != nullptr)
            Adopt(*material);
        return material;
    }

    ScriptingClassPtr m_BlockClass = nullptr;
};

// Follows one renderer through a growing list: no slots, one slot, then three. Later steps depend
// on the slots left by earlier ones, so their order matters.
TEST_F(RendererBindingsTest, SlotZeroAsStoredOrAsTheRenderersOwnInstanceAndTheWholeList)
{
    GameObject* gameObject;
    MeshRenderer& renderer = MakeRenderer(gameObject);
    const Obj self = Wrapper(renderer);
    auto getShared = Icall<Obj(Obj)>("VorunEngine.Renderer::GetSharedMaterial()");
    auto setMaterial = Icall<void(Obj, Obj)>("VorunEngine.Renderer::SetMaterial(VorunEngine.Material)");
    auto getMaterial = Icall<Obj(Obj)>("VorunEngine.Renderer::GetMaterial()");
    auto getArray = Icall<ScriptingArrayPtr(Obj)>("VorunEngine.Renderer::GetMaterialArray()");

    // With no slots, GetSharedMaterial must answer null before it reads slot 0, and SetMaterial
    // must create the slot it stores into.
    renderer.SetMaterialCount(0);
    EXPECT_EQ(getShared(self), nullptr) << "no slot";
    Material& stone = MakeMaterial("Stone");
    setMaterial(self, Wrapper(stone));
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    EXPECT_EQ(getShared(self), Wrapper(stone));
    // A null material empties the slot but doesn't remove it.
    setMaterial(self, nullptr);
    EXPECT_EQ(renderer.GetMaterial(0), kInstanceIDNone);
    // SetMaterial sets the count to 1 only when it is below 2, so these three slots must survive
    // the next call.
    renderer.SetMaterialCount(3);
    setMaterial(self, Wrapper(stone));
    EXPECT_EQ(renderer.GetMaterialCount(), 3) << "a longer list keeps its length";

    LogCapture capture;
    // Reading the material replaces the shared one in slot 0 with a copy that belongs to this
    // renderer. Stone itself must stay untouched, hence the check that the two differ.
    Material* own = Instance(getMaterial(self));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &stone);
    EXPECT_STREQ(own->GetName(), "Stone (Instance)");
    EXPECT_EQ(renderer.GetMaterial(0), own->GetInstanceID()) << "stored back in the slot";
    // The slot now holds the renderer's own instance, so a second read must return that one and
    // not a copy of the copy.
    EXPECT_EQ(Instance(getMaterial(self)), own) << "made once";

    // Slot 0 already has its instance and must come back unchanged, while slots 1 and 2 are still
    // empty and get theirs during this call.
    ScriptingArrayPtr all = getArray(self);
    ASSERT_EQ(ScriptingArrayGetLength(all), 3u);
    EXPECT_EQ(GetScriptingArrayObjectElement(all, 0), Wrapper(*own));
    for (uint32_t i = 1; i < 3; ++i)
    {
        Material* made = Instance(GetScriptingArrayObjectElement(all, i));
        ASSERT_NE(made, nullptr) << "slots without a material get an instance of the default";
        EXPECT_EQ(renderer.GetMaterial(static_cast<int32_t>(i)), made->GetInstanceID());
    }
}

TEST_F(RendererBindingsTest, APropertyBlockIsCopiedAndANullOrDisposedOneClearsIt)
{
    GameObject* gameObject;
    MeshRenderer& renderer = MakeRenderer(gameObject);
    auto setBlock =
        Icall<void(Obj, Obj)>("VorunEngine.Renderer::Internal_SetPropertyBlock(VorunEngine.MaterialPropertyBlock)");
    // The sheet is a local that the managed block merely points at, so the block must let go of it
    // before this function returns.
    ShaderPropertySheet sheet{MemLabelId(kMemRenderer)};
    sheet.SetFloat(FastPropertyName("_Glow"), 2.5f);
    const Obj block = ScriptingObjectNew(m_BlockClass);
    // The setter reads nothing of the block but this pointer, so setting it is enough to make a
    // usable block.
    ScriptingObjectSetCachedPtr(block, &sheet);

    setBlock(Wrapper(renderer), block);
    const ShaderPropertySheet* copy = renderer.GetPropertyBlock();
    ASSERT_NE(copy, nullptr);
    // A different address shows that the renderer keeps its own sheet and doesn't depend on the
    // block's lifetime.
    EXPECT_NE(copy, &sheet);
    const int32_t glow = copy->FindFloat(FastPropertyName("_Glow"));
    // FindFloat gives an index, negative when the property is absent, so it is checked before it
    // is used to read the value.
    ASSERT_GE(glow, 0);
    EXPECT_EQ(copy->GetFloat(glow), 2.5f);

    // The block changes after it was handed over: the hash tells, and the new value is copied.
    sheet.SetFloat(FastPropertyName("_Glow"), 4.0f);
    setBlock(Wrapper(renderer), block);
    // The sheet is fetched from the renderer again because the second call may have replaced the
    // one that copy points to.
    EXPECT_EQ(renderer.GetPropertyBlock()->GetFloat(renderer.GetPropertyBlock()->FindFloat(FastPropertyName("_Glow"))),
              4.0f);

    // To the setter, a block without a native sheet is a disposed one, although the managed object
    // still exists.
    ScriptingObjectSetCachedPtr(block, nullptr);
    setBlock(Wrapper(renderer), block);
    EXPECT_EQ(renderer.GetPropertyBlock(), nullptr) << "disposed";
    // The overrides are put back first. Otherwise the null block would find nothing to remove and
    // the last check would pass without testing it.
    ScriptingObjectSetCachedPtr(block, &sheet);
    setBlock(Wrapper(renderer), block);
    setBlock(Wrapper(renderer), nullptr);
    EXPECT_EQ(renderer.GetPropertyBlock(), nullptr);
    // The sheet lives on this stack: the block's finaliser at shutdown must not delete it.
    ScriptingObjectSetCachedPtr(block, nullptr);
}

TEST_F(RendererBindingsTest, SwitchesShadowsAndSortingReachTheRenderer)
{
    GameObject* gameObject;
    MeshRenderer& renderer = MakeRenderer(gameObject);
    const Obj self = Wrapper(renderer);
    Icall<void(Obj, bool)>("VorunEngine.Renderer::set_enabled(System.Boolean)")(self, false);
    EXPECT_FALSE(renderer.GetEnabled());
    Icall<void(Obj, int32_t)>("VorunEngine.Renderer::set_shadowCastingMode(VorunEngine.Rendering.ShadowCastingMode)")(
        self, 7);
    // 7 is binary 111, and keeping the low two bits leaves 11, which is 3.
    EXPECT_EQ(renderer.GetCastShadows(), 3) << "two bits";
    Icall<void(Obj, bool)>("VorunEngine.Renderer::set_receiveShadows(System.Boolean)")(self, false);
    EXPECT_FALSE(renderer.GetReceiveShadows());

    auto setOrder = Icall<void(Obj, int32_t)>("VorunEngine.Renderer::set_sortingOrder(System.Int32)");
    auto getOrder = Icall<int32_t(Obj)>("VorunEngine.Renderer::get_sortingOrder()");
    setOrder(self, 70000);
    // The setter narrows the order to int16_t: 70000 - 65536 = 4464.
    EXPECT_EQ(getOrder(self), 4464) << "the low 16 bits, signed";
    setOrder(self, -2);
    EXPECT_EQ(getOrder(self), -2);
    // The low half of the key is the order shifted by 0x8000, so that signed orders compare
    // correctly as unsigned numbers: -2 + 0x8000 = 0x7FFE.
    EXPECT_EQ(renderer.GetSortingKey(), 0x80007FFEu);

    LogCapture capture;
    // No layer has this ID, so the renderer must log the error exactly once. The call itself
    // raises nothing.
    Icall<void(Obj, int32_t)>("VorunEngine.Renderer::set_sortingLayerID(System.Int32)")(self, 987654);
    EXPECT_EQ(capture.CountMessage("Invalid layer id. Please use the unique id of the layer (which is not the same as "
                                   "its index in the list)."),
              1u);
    // Compares the getter with the native value instead of a fixed number, so the check doesn't
    // depend on which layer the rejected call leaves in place.
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.Renderer::get_sortingLayerID()")(self), renderer.GetSortingLayerID());

    // The icall runs inside the lambda so that RaisedBy can catch the managed exception and hand
    // it back for inspection.
    const Obj raised = RaisedBy([] { Icall<int32_t(Obj)>("VorunEngine.Renderer::get_sortingOrder()")(nullptr); });
    EXPECT_EQ(ClassNameOf(raised), "System.NullReferenceException");
}

// Both mesh setters write the filter, and the renderer on the same game object must follow without
// being called itself.
TEST_F(RendererBindingsTest, TheMeshFilterTakesTheManagedMeshOrItsNativeObject)
{
    GameObject* gameObject;
    MeshRenderer& renderer = MakeRenderer(gameObject);
    MeshFilter* filter = &AddTo<MeshFilter>(*gameObject);
    auto setShared = Icall<void(Obj, Obj)>("VorunEngine.MeshFilter::set_sharedMesh(VorunEngine.Mesh)");
    auto setMesh = Icall<void(Obj, Obj)>("VorunEngine.MeshFilter::set_mesh(VorunEngine.Mesh)");
    Mesh& mesh = Make<Mesh>();
    setShared(Wrapper(*filter), Wrapper(mesh));
    EXPECT_EQ(filter->GetSharedMeshID(), mesh.GetInstanceID());
    EXPECT_EQ(renderer.GetSharedMeshID(), mesh.GetInstanceID());
    // A null mesh is allowed and stores no ID. Only a null filter raises, as the last check shows.
    setMesh(Wrapper(*filter), nullptr);
    EXPECT_EQ(filter->GetSharedMeshID(), kInstanceIDNone);
    setMesh(Wrapper(*filter), Wrapper(mesh));
    // This goes further than the ID: the renderer must hold the native mesh itself once set_mesh
    // has run.
    EXPECT_EQ(renderer.GetCachedMesh(), &mesh);

    EXPECT_EQ(ClassNameOf(RaisedBy([&] { setShared(nullptr, Wrapper(mesh)); })), "System.NullReferenceException");
}
} // namespace
