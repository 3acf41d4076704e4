/*
 * Checks the material and property-block wrappers against small fake native functions in place of
 * an engine. Before each test the fixture registers the fakes under the native names, clears one
 * shared record and allocates a bare material. The real wrappers then run, the fakes note what
 * they received, and the tests compare ids, values and numbers of calls. Native functions without
 * a fake, such as the float getter, stand for an engine that does not answer.
 */
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CoreModuleMaterialsTests
{
using CoreModuleValueTests::ThrownClass;
using Managed::VorunEngine::Color;
using Managed::VorunEngine::Material;
using Managed::VorunEngine::MaterialPropertyBlock;
using Managed::VorunEngine::Shader;
using Managed::VorunEngine::Vector4;

// The engine's side as far as these wrappers see it: property ids by name, and what each
// setter received.
struct Received
{
    // Holds names in the order in which ids were asked for; a null name is not noted.
    std::vector<std::string> names;
    std::vector<std::pair<int32_t, float>> floats;
    std::vector<std::pair<int32_t, Color>> colors;
    std::vector<int32_t> hasProperty;
    // Gets one entry for each destroy call, so destroying twice would show as a second element.
    std::vector<void*> destroyed;
    int32_t created = 0;
};
// The fakes are plain functions with no object to carry state, so they share this one record.
// SetUp has to clear it, or results would leak from one test into the next.
Received& Seen()
{
    static Received received;
    return received;
}

// Derives the id from the length of the name: _Glow has 5 characters and gives 105, _Color has 6
// and gives 106. Names of equal length share an id, so a test must choose lengths that differ or
// compare the recorded names.
int32_t IdOf(TorvicString* name)
{
    if (name == nullptr)
        return -1;
    Seen().names.push_back(TorvicStringToUtf8(name));
    return 100 + static_cast<int32_t>(TorvicStringToUtf8(name).size());
}
void SetFloat(Material*, int32_t id, float value) { Seen().floats.push_back({id, value}); }
void SetColor(Material*, int32_t id, Color* value) { Seen().colors.push_back({id, *value}); }
// Writes green only, so the other channels show what the wrapper's variable held before the call.
void GetColor(Material*, int32_t id, Color* value) { value->g = float(id); }
bool HasProperty(Material*, int32_t id)
{
    Seen().hasProperty.push_back(id);
    return id >= 0;
}
int g_Sheet = 0;
void* CreateSheet()
{
    ++Seen().created;
    return &g_Sheet;
}
void DestroySheet(void* sheet) { Seen().destroyed.push_back(sheet); }

class ManagedMaterialTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        Seen() = Received{};
        // The names leave out the parameter lists that the wrappers' signature texts carry. The
        // casts below erase the function types, so each fake must match its wrapper's pointer type
        // by hand.
        const struct
        {
            const char* name;
            const void* function;
        } natives[] = {
            {"VorunEngine.Shader::PropertyToID", reinterpret_cast<const void*>(&IdOf)},
            {"VorunEngine.Material::SetFloatImpl", reinterpret_cast<const void*>(&SetFloat)},
            {"VorunEngine.Material::SetColorImpl_Injected", reinterpret_cast<const void*>(&SetColor)},
            {"VorunEngine.Material::GetColorImpl_Injected", reinterpret_cast<const void*>(&GetColor)},
            {"VorunEngine.Material::HasProperty", reinterpret_cast<const void*>(&HasProperty)},
            {"VorunEngine.MaterialPropertyBlock::CreateImpl", reinterpret_cast<const void*>(&CreateSheet)},
            {"VorunEngine.MaterialPropertyBlock::DestroyImpl", reinterpret_cast<const void*>(&DestroySheet)},
        };
        for (const auto& native : natives)
            torvic_add_internal_call(native.name, native.function);
        // Allocated without a call to Construct, so no fake for the native create functions is
        // needed.
        m_Material = reinterpret_cast<Material*>(torvic_object_new(TorvicClassOf<Material>()));
    }
    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    Material* m_Material = nullptr;
};

TEST_F(ManagedMaterialTest, NameFormsAskForTheIdOnEveryCallAndCollapseOntoTheIdForms)
{
    m_Material->SetInt(Text("_Glow"), 3);
    m_Material->SetFloat(Text("_Glow"), 0.5f);
    m_Material->SetVector(7, Vector4{1.0f, 2.0f, 3.0f, 4.0f});
    m_Material->set_color(Color{0.1f, 0.2f, 0.3f, 0.4f});
    // Four calls leave three names, because SetVector was given an id. The repeated _Glow shows
    // that its second use asked again.
    EXPECT_EQ(Seen().names, (std::vector<std::string>{"_Glow", "_Glow", "_Color"})) << "no managed cache";
    ASSERT_EQ(Seen().floats.size(), 2u);
    EXPECT_EQ(Seen().floats[0], (std::pair<int32_t, float>{105, 3.0f})) << "the integer as a float";
    ASSERT_EQ(Seen().colors.size(), 2u);
    EXPECT_EQ(Seen().colors[0].first, 7);
    const Color asColor = Seen().colors[0].second;
    EXPECT_TRUE(asColor.r == 1.0f && asColor.g == 2.0f && asColor.b == 3.0f && asColor.a == 4.0f)
        << "the vector as (r, g, b, a)";
    EXPECT_EQ(Seen().colors[1].first, 106);

    // The fake puts the id 9 into green, which comes back as y.
    const Vector4 read = m_Material->GetVector(9);
    EXPECT_EQ(read.x, 0.0f) << "read into a zeroed local";
    EXPECT_EQ(read.y, 9.0f);
    EXPECT_FALSE(m_Material->HasProperty(static_cast<TorvicString*>(nullptr)));
    EXPECT_EQ(Seen().hasProperty, std::vector<int32_t>{-1});
}

TEST_F(ManagedMaterialTest, APropertyBlockDestroysItsSheetOnce)
{
    auto* block = reinterpret_cast<MaterialPropertyBlock*>(torvic_object_new(TorvicClassOf<MaterialPropertyBlock>()));
    block->Construct();
    EXPECT_EQ(Seen().created, 1);
    EXPECT_EQ(block->m_Ptr, &g_Sheet);
    block->Dispose();
    block->Dispose();
    // Enters Dispose for the third time, where the cleared pointer stops another destroy.
    block->Finalize();
    EXPECT_EQ(Seen().destroyed, std::vector<void*>{&g_Sheet});
    EXPECT_EQ(block->m_Ptr, nullptr);
    EXPECT_EQ(ThrownClass([&] { m_Material->GetFloat(1); }), "MissingMethodException") << "no engine to answer";
}
} // namespace CoreModuleMaterialsTests
