#pragma once
// A material's saved property values by property name id: texture environments, floats and
// colours, as stored in files. Maps ordered by the id compared as a signed integer.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>
#include <map>

class ShaderPropertySheet;

struct VorunTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    InstanceID m_Texture = kInstanceIDNone;
};

class VorunPropertySheet
{
  public:
    std::map<int32_t, VorunTexEnv> m_TexEnvs;
    std::map<int32_t, float> m_Floats;
    std::map<int32_t, ColorRGBAf> m_Colors;

    void Clear()
    {
        m_TexEnvs.clear();
        m_Floats.clear();
        m_Colors.clear();
    }
    // Inserts the sheet's floats, non-companion vectors and textures that are not saved yet;
    // true when anything was added.
    bool AddNewShaderProperties(const ShaderPropertySheet& sheet);
    // Writes every saved value whose name and kind the sheet already has.
    void ApplyToSheet(ShaderPropertySheet& sheet) const;
};
