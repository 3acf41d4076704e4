// The 3D sub-mesh component: its asset properties and private material copy on a plain object, and
// the child object a 3D text makes for a further material, with its mesh, renderer and lifecycle,
// and its box collider in a physics scene.
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshFilter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace QLR_ChildMeshTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

// Works on a component whose AddChildMesh never ran, so its asset and material fields start out
// null and each test sets only the ones it needs.
class QLR_ChildMeshTest : public QuilloTest
{
  protected:
    // On a plain object under an owner text.
    QLR_ChildMesh* ChildMesh()
    {
        auto* child = AddScript<QLR_ChildMesh>(MakeObject("Child", m_CanvasObject));
        // Set by hand because only AddChildMesh would otherwise link the component to a text.
        child->textComponent = static_cast<QLR_Text*>(
            MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Owner", nullptr, {200, 50}));
        return child;
    }
    // Stores the instance ID rather than the pointer, so TearDown can ask whether the copy still
    // exists before it destroys it.
    void Keep(Api::Material* copy) { m_Copies.push_back(copy->GetInstanceID()); }
    // Private copies are left alive by the component, so the fixture destroys them itself. An ID
    // that no longer resolves is skipped.
    void TearDown() override
    {
        for (int32_t id : m_Copies)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        // The base goes last, so that the copies are destroyed while the fixture's setup still
        // stands.
        QuilloTest::TearDown();
    }
    // Narrows the managed string one unit at a time, which is exact only for ASCII names such as
    // the ones used here.
    static std::string Name(Api::Material* material)
    {
        TorvicString* name = material->get_name();
        return std::string(name->chars, name->chars + name->length);
    }
    std::vector<int32_t> m_Copies;
};

// Each setter runs twice with the same value. Neither pass may take over the font's material or
// make a private copy.
TEST_F(QLR_ChildMeshTest, TheAssetPropertiesStoreOnlyTheirValue)
{
    QLR_ChildMesh* child = ChildMesh();
    EXPECT_EQ(child->get_fontAsset(), nullptr);
    EXPECT_EQ(child->get_spriteAsset(), nullptr);
    QLR_FontAsset* font = Font("Font", u"a");
    auto* sprites = NewAsset<QLR_SpriteAsset>("Sprites");
    // Set beforehand so that the check at the end can tell an untouched material from one the
    // setters replaced.
    child->sharedMaterial = font->material;
    for (int32_t twice = 0; twice < 2; ++twice)
    {
        child->set_fontAsset(font);
        child->set_spriteAsset(sprites);
    }
    EXPECT_EQ(child->get_fontAsset(), font);
    EXPECT_EQ(child->get_spriteAsset(), sprites);
    EXPECT_EQ(child->sharedMaterial, font->material);
    EXPECT_EQ(child->material, nullptr);
}

// Follows one component through its first copy, a reuse, a second copy for another source, and the
// two ways a null source fails.
TEST_F(QLR_ChildMeshTest, TheMaterialIsOnePrivateCopyUntilAnotherMaterialIsDrawn)
{
    QLR_ChildMesh* child = ChildMesh();
    Api::Material* shared = MaterialOf("Shared", {{"_GradientScale", 5.0f}}, {QLR_ShaderProperties::GlowKeyword});
    child->sharedMaterial = shared;
    Api::Material* copy = child->get_material();
    Keep(copy);
    EXPECT_NE(copy, shared);
    // The copy takes the place of the shared material, so the next get_material passes the copy
    // itself as the source and gets it back unchanged.
    EXPECT_EQ(child->sharedMaterial, copy);
    EXPECT_EQ(Name(copy), "Shared (Instance)");
    EXPECT_EQ(Read(copy, QLR_ShaderProperties::GradientScaleId), 5.0f);
    EXPECT_TRUE(NativeOf(copy).IsKeywordEnabled("QUILLO_GLOW"));
    EXPECT_EQ(child->get_material(), copy) << "no second copy";

    Api::Material* other = MaterialOf("Other", {{"_GradientScale", 7.0f}});
    // Writes the field directly, which leaves the first copy in material while the source is now a
    // different one. That mismatch is what calls for a second copy.
    child->sharedMaterial = other;
    Api::Material* second = child->get_material();
    Keep(second);
    EXPECT_NE(second, copy);
    EXPECT_EQ(Name(second), "Other (Instance)");
    // The conversion is true only while the engine object lives, so both copies need a Keep of
    // their own.
    EXPECT_TRUE(Api::Object::op_Implicit(copy)) << "the earlier copy is not destroyed";

    // A copy already exists here, so the null source fails without a new copy being tried, and the
    // second copy stays in place.
    child->sharedMaterial = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { child->get_material(); }), "NullReferenceException");
    EXPECT_EQ(child->material, second);
    // With no copy yet, the same null source has to be copied, which raises the other exception
    // and leaves material null.
    QLR_ChildMesh* fresh = ChildMesh();
    EXPECT_EQ(CorlibRaisedClassName([&] { fresh->get_material(); }), "ArgumentNullException");
    EXPECT_EQ(fresh->material, nullptr);
}
} // namespace QLR_ChildMeshTests

namespace QLR_ChildMeshTests
{
using Managed::QuilloTests::PlainText;

// Covers components made by AddChildMesh itself, with real renderers and mesh filters behind them.
class QLR_ChildMeshMadeTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        UseEngineComponents();
    }
    QLR_Text* Owner()
    {
        return static_cast<QLR_Text*>(MakeGraphicOf(TorvicClassOf<PlainText>(), "Owner", nullptr, {200, 50}));
    }
    // Fills the reference with values that differ from a zeroed one, so a field that AddChildMesh
    // failed to copy would show up in the checks.
    MaterialReference Reference(Api::Material* material)
    {
        MaterialReference reference{};
        reference.index = 2;
        reference.fontAsset = Font("Font", u"a");
        reference.spriteAsset = NewAsset<QLR_SpriteAsset>("Sprites");
        reference.material = material;
        reference.isDefaultMaterial = true;
        return reference;
    }
    static std::string NameOf(Api::Object* object)
    {
        TorvicString* name = object->get_name();
        return std::string(name->chars, name->chars + name->length);
    }
    // Follows the cached pointer without a check, so the object must be non-null and its engine
    // side must still be alive.
    static ::Object& Native(Api::Object* object) { return *static_cast<::Object*>(object->m_CachedPtr); }
    // Asks the engine's mesh filter and not the component's own field, so the answer is the mesh
    // that is really assigned for drawing. It is kInstanceIDNone when there is none.
    static InstanceID SharedMeshOf(QLR_ChildMesh* child)
    {
        return static_cast<MeshFilter&>(Native(child->GetComponent<Api::MeshFilter>())).GetSharedMeshID();
    }
};

// Takes one child through creation, first use of its mesh, disabling, enabling and destruction.
// The steps build on each other, so their order matters.
TEST_F(QLR_ChildMeshMadeTest, AChildMeshDrawsItsReferenceUnderTheOwnerAtItsSorting)
{
    QLR_Text* owner = Owner();
    // Layer 5, extra padding and sorting order 7 are set before the child is made, because
    // AddChildMesh reads them from the owner at that moment.
    owner->get_gameObject()->set_layer(5);
    owner->extraQuadPadding = true;
    auto* ownerRenderer = owner->get_gameObject()->AddComponent<Api::MeshRenderer>();
    DestroyAfterTest(ownerRenderer);
    ownerRenderer->set_sortingOrder(7);
    Api::Material* material = MaterialOf("Atlas B", {{"_GradientScale", 5.0f}});
    const MaterialReference reference = Reference(material);

    QLR_ChildMesh* child = QLR_ChildMesh::AddChildMesh(owner, reference);
    DestroyAfterTest(child->get_gameObject());
    EXPECT_EQ(NameOf(child->get_gameObject()), "QLR Child Mesh [Atlas B]");
    Api::Transform* transform = child->get_transform();
    EXPECT_EQ(transform->get_parent(), owner->get_transform());
    EXPECT_EQ(transform->get_localScale().x, 1.0f);
    EXPECT_EQ(transform->get_localPosition().z, 0.0f);
    EXPECT_EQ(child->get_gameObject()->get_layer(), 5);
    EXPECT_EQ(child->textComponent, owner);
    EXPECT_EQ(child->fontAsset, reference.fontAsset);
    EXPECT_EQ(child->spriteAsset, reference.spriteAsset);
    EXPECT_TRUE(child->isDefaultMaterial);
    // The two flags are extra padding, true as on the owner, and bold, false.
    EXPECT_EQ(child->padding, QLR_ShaderProperties::ComputePadding(material, true, false));
    ASSERT_TRUE(Api::Object::op_Implicit(child->get_renderer()));
    EXPECT_EQ(child->get_renderer()->get_sharedMaterial(), material);
    EXPECT_EQ(child->get_renderer()->get_sortingOrder(), 7);
    EXPECT_EQ(child->get_renderer()->get_sortingLayerID(), ownerRenderer->get_sortingLayerID());

    // The mesh is made by this first call; the second must return the same object and not another
    // mesh.
    Api::Mesh* mesh = child->get_mesh();
    EXPECT_EQ(child->get_mesh(), mesh);
    EXPECT_EQ(Native(mesh).GetHideFlags(), 61);
    EXPECT_EQ(SharedMeshOf(child), mesh->GetInstanceID());

    // Disabling only takes the mesh off the filter. The mesh object survives, which is why
    // enabling brings back the same instance ID.
    child->set_enabled(false);
    EXPECT_EQ(SharedMeshOf(child), kInstanceIDNone) << "a disabled child draws no mesh";
    child->set_enabled(true);
    EXPECT_EQ(SharedMeshOf(child), mesh->GetInstanceID());
    // Read from the reference's own material: no private copy was requested, so the open clip
    // rectangle is written to the shared material.
    const Api::Vector4 open = material->GetVector(QLR_ShaderProperties::ClipRectId);
    EXPECT_EQ(open.x, -32767.0f);
    EXPECT_EQ(open.w, 32767.0f) << "nothing clipped";

    // Cleared first, since the steps above may have raised the flag already.
    owner->propertiesChanged = false;
    child->set_enabled(false);
    child->SetVerticesDirty();
    EXPECT_FALSE(owner->propertiesChanged) << "only while enabled";
    child->set_enabled(true);
    child->SetVerticesDirty();
    EXPECT_TRUE(owner->propertiesChanged);

    // Destroyed at once and not at the end of a frame, so the mesh can be checked on the next
    // line.
    Api::Object::DestroyImmediate(child->get_gameObject());
    EXPECT_FALSE(Api::Object::op_Implicit(mesh)) << "the mesh goes with its child";
}
} // namespace QLR_ChildMeshTests

namespace QLR_ChildMeshTests
{
// The comma expression registers the physics classes during static initialization, ahead of the
// tests; the resulting true merely gives the constant a value.
const bool g_PhysicsRegistered = (AddCanvasTestClasses(&RegisterPhysicsClasses), true);

// Adds a working physics manager to the fixture above, which colliders and rigid bodies need.
class QLR_ChildMeshColliderTest : public QLR_ChildMeshMadeTest
{
  protected:
    void SetUp() override
    {
        // The module is initialized before the base fixture, and the scripting classes come last,
        // once the manager is in the context and loaded.
        InitializePhysicsModule();
        QLR_ChildMeshMadeTest::SetUp();
        PhysicsManager& physics = Produce<PhysicsManager>();
        physics.Reset();
        SetManagerPtrInContext(kPhysicsManager, &physics);
        physics.OnCreatedOrLoaded(0);
        InitPhysicsScriptingClasses();
    }
    // Runs the setup backwards: the base destroys its objects while the physics manager is still
    // in the context, and only then are the manager and the module taken away.
    void TearDown() override
    {
        QLR_ChildMeshMadeTest::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        CleanupPhysicsModule();
    }
    // Writes the positions through get_mesh, so the child's mesh already exists and holds exactly
    // these vertices when UpdateCollider reads it.
    QLR_ChildMesh* ChildWithVertices(std::initializer_list<Api::Vector3> positions)
    {
        QLR_ChildMesh* child = QLR_ChildMesh::AddChildMesh(Owner(), Reference(MaterialOf("Atlas", {})));
        DestroyAfterTest(child->get_gameObject());
        auto* vertices = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Vector3>(
            static_cast<int32_t>(positions.size()));
        int32_t i = 0;
        for (const Api::Vector3& position : positions)
            TorvicArrayAt(vertices, i++) = position;
        child->get_mesh()->set_vertices(vertices);
        return child;
    }
    template <class T> static int32_t Count(Api::GameObject* object)
    {
        return static_cast<int32_t>(reinterpret_cast<TorvicArray*>(object->GetComponents<T>())->length);
    }
};

// The depths 5 and -5 must leave no trace in the box, and the far fourth vertex makes it plain
// whether the count is respected.
TEST_F(QLR_ChildMeshColliderTest, TheColliderFitsTheFirstVerticesFlatAndRidesOnAKinematicBody)
{
    QLR_ChildMesh* child =
        ChildWithVertices({{-2.0f, -1.0f, 5.0f}, {4.0f, 3.0f, -5.0f}, {1.0f, 7.0f, 0.0f}, {100.0f, -100.0f, 0.0f}});
    // With four vertices x runs from -2 to 100, giving center 49 and size 102, and y from -100 to
    // 7, giving -46.5 and 107. Without the fourth, x ends at 4 and y starts at -1, so the center
    // is 1, 3 and the size 6, 8. A single vertex gives a box of no width or height.
    struct Case
    {
        int32_t count;
        Vector3f center;
        Vector3f size;
    };
    // All four, then fewer: each fit starts afresh.
    const Case cases[] = {
        {4, {49.0f, -46.5f, 0.0f}, {102.0f, 107.0f, 0.1f}},
        {3, {1.0f, 3.0f, 0.0f}, {6.0f, 8.0f, 0.1f}},
        {1, {-2.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        child->UpdateCollider(c.count);
        ASSERT_TRUE(Api::Object::op_Implicit(child->boxCollider));
        auto& box = static_cast<BoxCollider&>(Native(child->boxCollider));
        EXPECT_EQ(box.GetCenter(), c.center);
        EXPECT_EQ(box.GetSize(), c.size);
    }
    // After three fits there is still one collider and one body, so later calls reuse what the
    // first one made.
    Api::GameObject* object = child->get_gameObject();
    EXPECT_EQ(Count<Api::BoxCollider>(object), 1);
    EXPECT_EQ(Count<Api::Rigidbody>(object), 1) << "one body, made with the collider";
    auto* body = object->GetComponent<Api::Rigidbody>();
    EXPECT_TRUE(static_cast<Rigidbody&>(Native(body)).GetIsKinematic());
    EXPECT_EQ(child->boxCollider->get_attachedRigidbody(), body);
}

// A box that is already on the object is fitted as it is, and no rigid body is added beside it.
TEST_F(QLR_ChildMeshColliderTest, AnObjectsOwnBoxIsTakenWithoutABody)
{
    QLR_ChildMesh* child = ChildWithVertices({{1.0f, 2.0f, 0.0f}, {3.0f, 6.0f, 0.0f}});
    // Added before the first UpdateCollider, since that is when the component looks for a collider
    // and remembers it.
    auto* own = child->get_gameObject()->AddComponent<Api::BoxCollider>();
    child->UpdateCollider(2);
    EXPECT_EQ(child->boxCollider, own);
    // x from 1 to 3 gives center 2 and size 2; y from 2 to 6 gives center 4 and size 4.
    EXPECT_EQ(static_cast<BoxCollider&>(Native(own)).GetCenter(), Vector3f(2.0f, 4.0f, 0.0f));
    EXPECT_EQ(static_cast<BoxCollider&>(Native(own)).GetSize(), Vector3f(2.0f, 4.0f, 0.1f));
    EXPECT_EQ(child->get_gameObject()->GetComponent<Api::Rigidbody>(), nullptr);

    // Three vertices are asked of a mesh with two. The size checked afterwards is still that of
    // the earlier fit, so a failed call leaves it unchanged.
    EXPECT_EQ(CorlibRaisedClassName([&] { child->UpdateCollider(3); }), "IndexOutOfRangeException")
        << "more vertices than the mesh has";
    EXPECT_EQ(static_cast<BoxCollider&>(Native(own)).GetSize(), Vector3f(2.0f, 4.0f, 0.1f));
}
} // namespace QLR_ChildMeshTests
