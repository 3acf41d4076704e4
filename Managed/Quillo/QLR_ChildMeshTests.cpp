// The sub-mesh component's asset properties and its private material copy, on a real object.
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;

class QLR_ChildMeshTest : public QuilloTest
{
  protected:
    QLR_ChildMesh* ChildMesh() { return AddScript<QLR_ChildMesh>(MakeObject("Child", m_CanvasObject)); }
    void Keep(Api::Material* copy) { m_Copies.push_back(copy->GetInstanceID()); }
    void TearDown() override
    {
        for (int32_t id : m_Copies)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTest::TearDown();
    }
    static std::string Name(Api::Material* material)
    {
        TorvicString* name = material->get_name();
        return std::string(name->chars, name->chars + name->length);
    }
    std::vector<int32_t> m_Copies;
};

TEST_F(QLR_ChildMeshTest, TheAssetPropertiesStoreOnlyTheirValue)
{
    QLR_ChildMesh* child = ChildMesh();
    EXPECT_EQ(child->get_fontAsset(), nullptr);
    EXPECT_EQ(child->get_spriteAsset(), nullptr);
    QLR_FontAsset* font = Font("Font", u"a");
    auto* sprites = NewAsset<QLR_SpriteAsset>("Sprites");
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

TEST_F(QLR_ChildMeshTest, TheMaterialIsOnePrivateCopyUntilAnotherMaterialIsDrawn)
{
    QLR_ChildMesh* child = ChildMesh();
    Api::Material* shared = MaterialOf("Shared", {{"_GradientScale", 5.0f}}, {QLR_ShaderProperties::GlowKeyword});
    child->sharedMaterial = shared;
    Api::Material* copy = child->get_material();
    Keep(copy);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(child->sharedMaterial, copy);
    EXPECT_EQ(Name(copy), "Shared (Instance)");
    EXPECT_EQ(Read(copy, QLR_ShaderProperties::GradientScaleId), 5.0f);
    EXPECT_TRUE(NativeOf(copy).IsKeywordEnabled("QUILLO_GLOW"));
    EXPECT_EQ(child->get_material(), copy) << "no second copy";

    Api::Material* other = MaterialOf("Other", {{"_GradientScale", 7.0f}});
    child->sharedMaterial = other;
    Api::Material* second = child->get_material();
    Keep(second);
    EXPECT_NE(second, copy);
    EXPECT_EQ(Name(second), "Other (Instance)");
    EXPECT_TRUE(Api::Object::op_Implicit(copy)) << "the earlier copy is not destroyed";

    child->sharedMaterial = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { child->get_material(); }), "NullReferenceException");
    EXPECT_EQ(child->material, second);
    QLR_ChildMesh* fresh = ChildMesh();
    EXPECT_EQ(CorlibRaisedClassName([&] { fresh->get_material(); }), "ArgumentNullException");
    EXPECT_EQ(fresh->material, nullptr);
}
} // namespace
