// The material state both sub-mesh components share, on each of them made as its text makes it:
// private copies, the shared material, reference-counted fallback materials and the owner's mark.
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QuilloSubMeshTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

// How each variant is made, and the material its renderer draws with.
template <class S> struct Variant;
// This specialisation and the next hide the different factory names, so one test body can drive
// both component types.
template <> struct Variant<QLR_ChildMesh>
{
    static QLR_ChildMesh* Make(QLR_Text* owner, MaterialReference r) { return QLR_ChildMesh::AddChildMesh(owner, r); }
    static Api::Material* Drawn(QLR_ChildMesh* s) { return s->GetSharedMaterial(); }
};
template <> struct Variant<QLR_ChildMeshUI>
{
    static QLR_ChildMeshUI* Make(QLR_Text* owner, MaterialReference r)
    {
        return QLR_ChildMeshUI::AddChildMeshUI(owner, r);
    }
    static Api::Material* Drawn(QLR_ChildMeshUI* s) { return s->GetSharedMaterial(); }
};

// Runs each test body against one component type S. Instance ids are recorded rather than
// pointers, because a test may destroy an object itself; tear-down looks each id up and skips
// those already gone.
template <class S> class QuilloSubMeshTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        UseEngineComponents();
        // The manager's static collections must exist before a test acquires a material, and
        // TearDown clears them without a null check.
        QLR_MaterialManager::EnsureInitialized();
    }
    void TearDown() override
    {
        // These collections are static and would carry entries and counts into the next test, so
        // they are emptied before the materials they refer to are destroyed.
        QLR_MaterialManager::s_FallbackCleanupList->Clear();
        QLR_MaterialManager::s_FallbackMaterials->Clear();
        QLR_MaterialManager::s_FallbackKeyByMaterial->Clear();
        QLR_MaterialManager::s_CleanupPending = false;
        for (int32_t id : m_Made)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTest::TearDown();
    }
    Api::Material* Keep(Api::Material* made)
    {
        m_Made.push_back(made->GetInstanceID());
        return made;
    }
    S* Make(Api::Material* material)
    {
        m_Owner = static_cast<QLR_Text*>(
            MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Owner", nullptr, {200, 50}));
        // Index 0 stands for the text's own mesh, so the first sub-mesh takes index 1.
        MaterialReference reference{};
        reference.index = 1;
        reference.fontAsset = Font("Font", u"a");
        reference.material = material;
        S* made = Variant<S>::Make(m_Owner, reference);
        this->DestroyAfterTest(made->get_gameObject());
        // Making the sub-mesh may mark the owner. Both marks are cleared so that a later true can
        // only come from the setter under test.
        m_Owner->propertiesChanged = m_Owner->parseRequired = false;
        return made;
    }
    // Goes from the material's instance id to its key, and from the key to the counted record. A
    // released material still reads as 0, so its record has to stay in the dictionary after the
    // last release.
    static int32_t References(Api::Material* fallback)
    {
        return QLR_MaterialManager::s_FallbackMaterials
            ->get_Item(QLR_MaterialManager::s_FallbackKeyByMaterial->get_Item(fallback->GetInstanceID()))
            ->count;
    }
    QLR_Text* m_Owner = nullptr;
    // Hides the inherited list of the same name: Keep and the TearDown here use this one, while
    // NewAssetOf goes on filling the inherited one.
    std::vector<int32_t> m_Made;
};

using Variants = testing::Types<QLR_ChildMesh, QLR_ChildMeshUI>;
TYPED_TEST_SUITE(QuilloSubMeshTest, Variants);

TYPED_TEST(QuilloSubMeshTest, TheSharedMaterialAgainChangesNothingAndAnotherIsDrawnAsBoth)
{
    Api::Material* shared = this->MaterialOf("Shared", {{"_GradientScale", 5.0f}});
    TypeParam* sub = this->Make(shared);
    EXPECT_EQ(Variant<TypeParam>::Drawn(sub), shared);
    sub->set_material(shared);
    EXPECT_EQ(sub->material, nullptr) << "no copy";
    EXPECT_FALSE(this->m_Owner->propertiesChanged);

    Api::Material* other = this->MaterialOf("Other", {{"_GradientScale", 7.0f}});
    // With the field emptied first, the check below shows that the setter itself fills
    // sharedMaterial as well as material.
    sub->sharedMaterial = nullptr;
    sub->set_material(other);
    EXPECT_EQ(sub->material, other);
    EXPECT_EQ(sub->sharedMaterial, other);
    EXPECT_EQ(Variant<TypeParam>::Drawn(sub), other);
    EXPECT_EQ(sub->padding, QLR_ShaderProperties::ComputePadding(other, false, false));
    EXPECT_TRUE(this->m_Owner->propertiesChanged) << "a change on a sub-mesh parses the whole text again";
    EXPECT_TRUE(this->m_Owner->parseRequired);

    // Only parseRequired is cleared. propertiesChanged is still true from the previous assignment,
    // and that is what keeps the setter from marking the owner again.
    this->m_Owner->parseRequired = false;
    sub->set_material(shared);
    EXPECT_FALSE(this->m_Owner->parseRequired) << "an owner already marked changed is not marked again";
    EXPECT_EQ(CorlibRaisedClassName([&] { sub->set_material(nullptr); }), "ArgumentNullException");
    // The rejected null leaves the material of the last successful assignment in place.
    EXPECT_EQ(sub->sharedMaterial, shared);
}

TYPED_TEST(QuilloSubMeshTest, ThePrivateCopyIsMadeOncePerSourceAndDrawn)
{
    Api::Material* shared = this->MaterialOf("Shared", {{"_GradientScale", 5.0f}});
    TypeParam* sub = this->Make(shared);
    // The getter creates this copy as a side effect, so the test has to record it for destruction.
    Api::Material* copy = this->Keep(sub->get_material());
    EXPECT_NE(copy, shared);
    EXPECT_EQ(sub->get_material(), copy);
    EXPECT_EQ(Variant<TypeParam>::Drawn(sub), copy);

    // Set before the material changes, because the padding is computed from the owner's flags
    // during that assignment: here true for extra padding and false for the second flag.
    this->m_Owner->extraQuadPadding = true;
    Api::Material* other = this->MaterialOf("Other", {{"_GradientScale", 7.0f}});
    sub->set_sharedMaterial(other);
    EXPECT_EQ(sub->padding, QLR_ShaderProperties::ComputePadding(other, true, false)) << "the owner's flags";
    EXPECT_EQ(Variant<TypeParam>::Drawn(sub), other);
    // The source is now another material, so the earlier copy no longer serves and a new one is
    // made.
    Api::Material* second = this->Keep(sub->get_material());
    EXPECT_NE(second, copy);
    // The arguments decide here, not the owner: extraQuadPadding is still true, yet the result
    // matches false, true. The next check shows that the result is also stored in padding.
    EXPECT_EQ(sub->UpdatePadding(false, true), QLR_ShaderProperties::ComputePadding(second, false, true));
    EXPECT_EQ(sub->padding, sub->UpdatePadding(false, true));
}

TYPED_TEST(QuilloSubMeshTest, AFallbackMaterialHoldsOneReferenceUntilReplacedOrDisabled)
{
    Api::Material* base = this->MaterialOf("Base", {{"_GradientScale", 5.0f}});
    // Two font materials, each with its own atlas, give two separately counted fallbacks on the
    // same base.
    Api::Material* fontA = this->MaterialOf("Font A", {{"_GradientScale", 9.0f}}, {}, this->Atlas());
    Api::Material* fontB = this->MaterialOf("Font B", {{"_GradientScale", 9.0f}}, {}, this->Atlas());
    // Acquiring leaves the count at 0; the reference is added when a sub-mesh takes the material,
    // which is why one assignment below reads as 1.
    Api::Material* first = this->Keep(QLR_MaterialManager::AcquireFallbackMaterial(base, fontA));
    Api::Material* second = this->Keep(QLR_MaterialManager::AcquireFallbackMaterial(base, fontB));
    TypeParam* sub = this->Make(base);

    sub->set_fallbackMaterial(first);
    sub->set_fallbackMaterial(first);
    EXPECT_EQ(this->References(first), 1) << "the same material twice adds one reference";
    EXPECT_EQ(sub->sharedMaterial, first);
    EXPECT_EQ(Variant<TypeParam>::Drawn(sub), first);

    sub->set_fallbackMaterial(second);
    EXPECT_EQ(this->References(first), 0) << "released";
    EXPECT_EQ(this->References(second), 1);
    EXPECT_EQ(Variant<TypeParam>::Drawn(sub), second);

    sub->set_enabled(false);
    EXPECT_EQ(this->References(second), 0);
    EXPECT_EQ(sub->fallbackMaterial, nullptr);
    sub->set_enabled(true);
    // Brings the count from 0 back to 1, so the 0 read after destruction proves a release.
    sub->set_fallbackMaterial(first);
    Api::Object::DestroyImmediate(sub->get_gameObject());
    EXPECT_EQ(this->References(first), 0) << "destroying releases too";
}
} // namespace QuilloSubMeshTests
