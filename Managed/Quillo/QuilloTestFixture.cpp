#include "Managed/Quillo/QuilloTestFixture.h"

#include <cstring>

namespace Api = Managed::VorunEngine;

void QuilloTest::SetUp()
{
    StencilTest::SetUp();
    Managed::Quillo::QLR_ShaderProperties::InitPropertyIds();
}

Api::Material* QuilloTest::MaterialOf(const char* name, const Values& values,
                                      std::initializer_list<TorvicString*> keywords)
{
    std::vector<const char*> properties;
    for (const auto& [property, value] : values)
        properties.push_back(property);
    Api::Material* material = MaterialWith(name, properties);
    for (const auto& [property, value] : values)
        material->SetFloat(Api::Shader::PropertyToID(torvic_string_new_utf8(property, std::strlen(property))), value);
    for (TorvicString* keyword : keywords)
        material->EnableKeyword(keyword);
    return material;
}
