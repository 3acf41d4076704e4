#pragma once
// Test-only: the package's classes over real engine objects: materials of shaders built for the
// test with the distance-field properties asked for and their values, with keywords; every object
// made is destroyed after the test.
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/UI/UIStencilTestFixture.h"

#include <initializer_list>
#include <utility>
#include <vector>

class QuilloTest : public StencilTest
{
  protected:
    void SetUp() override;

    using Values = std::vector<std::pair<const char*, float>>;
    // A material whose shader has exactly the named properties, set to the values, with the keywords.
    Managed::VorunEngine::Material* MaterialOf(const char* name, const Values& values,
                                               std::initializer_list<TorvicString*> keywords = {});
    static float Read(Managed::VorunEngine::Material* material, int32_t id) { return material->GetFloat(id); }
};
