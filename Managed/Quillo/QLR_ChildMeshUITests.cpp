// The UI sub-mesh over a real canvas: the child a UI text makes, its material pushes, mask culling
// and stencil materials of the text's material manager, what it does on the graphic's notices,
// and what it gives back when disabled.
#include "Managed/Quillo/QLR_CanvasRebuildQueue.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"
#include "Managed/UI/UIMask.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace QLR_ChildMeshUITests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Api::UI::RebuildStage;

// Fixture for the sub-mesh tests. Owner makes a text, SubMesh hangs a sub-mesh on it, and Pushed
// reads what reached the canvas renderer. Comparing Pushed with the sub-mesh's own fields tells a
// changed field from a material that was really handed over.
class QLR_ChildMeshUITest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes up first. The material manager is initialised here because
        // TearDown, and the mask test, dereference its static list.
        QuilloTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
    }
    void TearDown() override
    {
        // The list is static and outlives a test, so entries left by a masked sub-mesh would spoil
        // the count of one that the mask test expects. It is emptied before the base fixture takes
        // its objects down.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        QuilloTest::TearDown();
    }
    QLR_Text* Owner(GameObject* parent = nullptr)
    {
        // The cast holds because the object is made from the test's own plain text class. With a
        // parent the text becomes that object's child, which the mask test relies on.
        return static_cast<QLR_Text*>(
            MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Owner", parent, {200, 50}));
    }
    QLR_ChildMeshUI* SubMesh(QLR_Text* owner, Api::Material* material)
    {
        // The remaining fields stay zeroed. Index 3 is an arbitrary non-zero value, so the first
        // test can tell a copied index from a default one.
        MaterialReference reference{};
        reference.index = 3;
        reference.fontAsset = Font("Font", u"a");
        reference.material = material;
        QLR_ChildMeshUI* sub = QLR_ChildMeshUI::AddChildMeshUI(owner, reference);
        // Registered at once, so a test that stops at a failed ASSERT still has its object
        // destroyed.
        DestroyAfterTest(sub->get_gameObject());
        return sub;
    }
    // Slot 0 of the canvas renderer holds the material last pushed, which may differ from
    // sharedMaterial until the next push.
    static Api::Material* Pushed(QLR_ChildMeshUI* sub) { return sub->get_canvasRenderer()->GetMaterial(0); }
    static std::string NameOf(Api::Object* object)
    {
        // Each character is narrowed to a char on its own, so this suits ASCII names like the ones
        // used here.
        TorvicString* name = object->get_name();
        return std::string(name->chars, name->chars + name->length);
    }
};

TEST_F(QLR_ChildMeshUITest, AUISubMeshCoversItsOwnerAndDrawsItsReference)
{
    QLR_Text* owner = Owner();
    // Layer and pivot are set before the sub-mesh exists, since the checks below expect it to copy
    // them when made. Both differ from the usual defaults, so a copy that did not happen would
    // show.
    owner->get_gameObject()->set_layer(5);
    owner->get_rectTransform()->set_pivot({0.25f, 0.75f});
    Api::Texture2D* atlas = Atlas();
    Api::Material* material = MaterialOf("Atlas C", {{"_GradientScale", 5.0f}}, {}, atlas);
    QLR_ChildMeshUI* sub = SubMesh(owner, material);

    EXPECT_EQ(NameOf(sub->get_gameObject()), "QLR Child Mesh UI [Atlas C]");
    Api::RectTransform* rect = sub->get_rectTransform();
    EXPECT_EQ(rect->get_parent(), owner->get_transform());
    // Anchors from 0 to 1 with a zero size delta make the rectangle exactly as large as its
    // owner's, whatever size that has.
    EXPECT_EQ(rect->get_anchorMin().x, 0.0f);
    EXPECT_EQ(rect->get_anchorMax().y, 1.0f);
    EXPECT_EQ(rect->get_sizeDelta().x, 0.0f);
    EXPECT_EQ(rect->get_pivot().x, 0.25f);
    EXPECT_EQ(rect->get_pivot().y, 0.75f);
    EXPECT_EQ(sub->get_gameObject()->get_layer(), 5);
    EXPECT_EQ(sub->materialReferenceIndex, 3);
    EXPECT_EQ(sub->textComponent, owner);
    EXPECT_EQ(sub->sharedMaterial, material);
    EXPECT_EQ(sub->m_Material, material) << "also the graphic's own material";
    EXPECT_EQ(sub->padding, QLR_ShaderProperties::ComputePadding(material, false, false));
    EXPECT_EQ(Pushed(sub), material);
    EXPECT_EQ(sub->get_canvasRenderer()->get_materialCount(), 1);
    EXPECT_EQ(sub->get_mainTexture(), reinterpret_cast<Api::Texture*>(atlas));

    // The second call must return the same mesh: it is made once and kept, not made anew for each
    // caller.
    Api::Mesh* mesh = sub->get_mesh();
    EXPECT_EQ(sub->get_mesh(), mesh);
    EXPECT_EQ(static_cast<::Object*>(mesh->m_CachedPtr)->GetHideFlags(), 61);

    owner->get_rectTransform()->set_pivot({1.0f, 0.0f});
    sub->SetPivotDirty();
    EXPECT_EQ(rect->get_pivot().x, 1.0f) << "the pivot follows the owner's";
    // With the sub-mesh disabled, the owner moves to 0.5 and the sub-mesh must stay at the 1.0 it
    // took before.
    sub->set_enabled(false);
    owner->get_rectTransform()->set_pivot({0.5f, 0.5f});
    sub->SetPivotDirty();
    EXPECT_EQ(rect->get_pivot().x, 1.0f) << "only while active";

    // The immediate form is needed because the next line looks at the mesh in the same frame. The
    // local pointer still refers to the managed wrapper; op_Implicit tells whether the engine
    // object behind it is alive.
    Api::Object::DestroyImmediate(sub->get_gameObject());
    EXPECT_FALSE(Api::Object::op_Implicit(mesh)) << "the mesh goes with its sub-mesh";
}

TEST_F(QLR_ChildMeshUITest, AMaterialMarkPushesAtOnceAndOnceMoreBeforeTheNextRender)
{
    Api::Material* first = MaterialOf("First", {});
    Api::Material* second = MaterialOf("Second", {});
    Api::Material* third = MaterialOf("Third", {});
    QLR_ChildMeshUI* sub = SubMesh(Owner(), first);
    EXPECT_EQ(Pushed(sub), first) << "pushed when made";

    // Changing the field alone shows which later stage pushes again.
    sub->sharedMaterial = second;
    // Making the sub-mesh pushed the first material and left the mark set. A layout stage must
    // neither push nor use up that mark, or the next stage would have nothing to do.
    sub->Rebuild(RebuildStage::BeforeLayout);
    EXPECT_EQ(Pushed(sub), first) << "a layout stage pushes nothing";
    sub->Rebuild(RebuildStage::BeforeRender);
    EXPECT_EQ(Pushed(sub), second) << "the mark is still set at the pre-render stage";
    sub->sharedMaterial = third;
    // The previous pre-render stage cleared the mark, so the third material stays in the field and
    // the renderer keeps the second.
    sub->Rebuild(RebuildStage::BeforeRender);
    EXPECT_EQ(Pushed(sub), second) << "until it is marked again";

    // The call goes through the virtual table, as the graphic's own notices do, so the sub-mesh's
    // override runs. It pushes the third material immediately and sets the mark again, which the
    // following stage shows by pushing the first.
    TorvicCallVirtual<&Api::UI::Graphic::MarkMaterialDirty>(sub);
    EXPECT_EQ(Pushed(sub), third) << "at once";
    sub->sharedMaterial = first;
    sub->Rebuild(RebuildStage::BeforeRender);
    EXPECT_EQ(Pushed(sub), first);
}

TEST_F(QLR_ChildMeshUITest, GeometryNoticesRebuildTheOwnerAndTheOthersDoNothing)
{
    QLR_Text* owner = Owner();
    QLR_ChildMeshUI* sub = SubMesh(owner, MaterialOf("Material", {}));
    Run();
    // Both flags are cleared by hand, so a true seen later can only come from the notice under
    // test.
    owner->propertiesChanged = owner->parseRequired = false;
    // The count is a baseline, since the owner or other graphics may already be queued.
    const int32_t queued = QueuedGraphics();
    TorvicCallVirtual<&Api::UI::Graphic::MarkAllDirty>(sub);
    TorvicCallVirtual<&Api::UI::Graphic::MarkLayoutDirty>(sub);
    EXPECT_FALSE(owner->propertiesChanged);
    EXPECT_EQ(QueuedGraphics(), queued) << "the sub-mesh never queues itself";

    // Geometry belongs to the owner, which writes the sub-mesh's vertices, so this notice must
    // mark the owner for both a new parse and a new layout.
    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(sub);
    EXPECT_TRUE(owner->propertiesChanged);
    EXPECT_TRUE(owner->parseRequired);

    owner->propertiesChanged = owner->parseRequired = false;
    sub->set_enabled(false);
    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(sub);
    EXPECT_FALSE(owner->propertiesChanged) << "only while active";

    // Capture starts just before the call, so the single entry counted is the one this call
    // writes.
    LogCapture log;
    TorvicCallVirtual<&Api::UI::Graphic::RebuildGeometry>(sub);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].type, kLogTypeLog) << "it builds no geometry and says so";
}

TEST_F(QLR_ChildMeshUITest, AnOwnerIgnoringMaskCullingKeepsItsSubMeshVisible)
{
    for (bool ignores : {false, true})
    {
        SCOPED_TRACE(ignores ? "ignores" : "culls");
        // Each round builds a new pair, so no cull state carries over from the round before.
        QLR_Text* owner = Owner();
        owner->ignoreMaskCulling = ignores;
        QLR_ChildMeshUI* sub = SubMesh(owner, MaterialOf("Material", {}));
        // What a rectangle mask far from the sub-mesh asks of it.
        TorvicCallVirtual<&Api::UI::MaskAwareGraphic::CullByRect>(sub, Api::Rect{5000, 5000, 10, 10}, true);
        // The 10 by 10 rectangle at 5000 cannot touch a 200 by 50 text near the origin. The
        // sub-mesh is therefore culled, unless its owner's flag, which is not a setting of its
        // own, forbids it.
        EXPECT_EQ(sub->get_canvasRenderer()->get_cull(), !ignores);
    }
}

TEST_F(QLR_ChildMeshUITest, UnderAMaskItDrawsTheManagersStencilMaterialAndGivesItBackWhenDisabled)
{
    // The holder supplies the graphic that the mask component works with, and the text under test
    // sits below it, at a depth of one mask.
    auto* holder = Owner();
    GameObject& holderObject = *static_cast<GameObject*>(holder->get_gameObject()->m_CachedPtr);
    AddScript<Api::UI::Mask>(holderObject);
    QLR_Text* owner = Owner(&holderObject);
    // The material carries the stencil properties, so the variant made from it can hold a
    // reference value to read back.
    Api::Material* base =
        MaterialOf("Text", {{"_GradientScale", 5.0f}, {"_StencilRef", 0.0f}, {"_StencilCompare", 0.0f}});
    QLR_ChildMeshUI* sub = SubMesh(owner, base);

    // Fetched before anything is marked again. It must be a separate material, since writing
    // stencil values into the base would change every other text that draws with it.
    Api::Material* drawn = Pushed(sub);
    ASSERT_NE(drawn, base);
    EXPECT_EQ(sub->stencilMaterial, drawn);
    EXPECT_EQ(sub->stencilDepth, 1) << "the stencil id of one mask";
    EXPECT_EQ(Read(drawn, QLR_ShaderProperties::StencilReferenceId), 1.0f);
    ASSERT_EQ(QLR_MaterialManager::s_MaskingMaterials->get_Count(), 1);
    // A second push asks the manager for the stencil material again. Unless the earlier use is
    // released, the count would reach 2 and the material would outlive its last user.
    TorvicCallVirtual<&Api::UI::Graphic::MarkMaterialDirty>(sub);
    EXPECT_EQ(QLR_MaterialManager::s_MaskingMaterials->get_Item(0)->count, 1) << "the earlier one was released";

    // The sub-mesh does not queue itself, so it is put into both queues by hand to give disabling
    // something to remove.
    EXPECT_TRUE(QLR_CanvasRebuildQueue::RegisterForLayoutRebuild(reinterpret_cast<Api::UI::IRebuildTarget*>(sub)));
    EXPECT_TRUE(QLR_CanvasRebuildQueue::RegisterForGraphicRebuild(reinterpret_cast<Api::UI::IRebuildTarget*>(sub)));
    // Disabling drops the last use, so the count goes from 1 to 0 and the manager destroys the
    // material. It also leaves both rebuild queues, which would otherwise hold a disabled target.
    sub->set_enabled(false);
    EXPECT_EQ(sub->stencilMaterial, nullptr);
    EXPECT_FALSE(Api::Object::op_Implicit(drawn)) << "its last user gave it back";
    EXPECT_EQ(QLR_CanvasRebuildQueue::get_instance()->layoutQueue->get_Count(), 0);
    EXPECT_EQ(QLR_CanvasRebuildQueue::get_instance()->graphicQueue->get_Count(), 0);
}
} // namespace QLR_ChildMeshUITests
