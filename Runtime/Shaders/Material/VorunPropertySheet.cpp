/*
 * Carries property values between the saved maps and a property sheet, in both directions.
 * AddNewShaderProperties fills gaps in the maps and leaves saved values alone; ApplyToSheet
 * overwrites values in the sheet but adds no property to it. A saved name that the sheet lacks
 * therefore stays in the maps unused.
 */
#include "Runtime/Shaders/Material/VorunPropertySheet.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
FastPropertyName NameOf(int32_t id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Null for the none id, and also for an id that resolves to an object of another class, because
// the cast then fails.
const Texture* ResolveTexture(InstanceID id)
{
    return id != kInstanceIDNone ? dynamic_cast<const Texture*>(ResolvePPtr(id)) : nullptr;
}
} // namespace

bool VorunPropertySheet::AddNewShaderProperties(const ShaderPropertySheet& sheet)
{
    bool added = false;
    // The properties of one kind are contiguous, and the bound of the next kind ends the range.
    // emplace keeps an existing key and reports false, so a saved value wins.
    for (int32_t i = sheet.GetTypeBound(kShaderPropFloat); i < sheet.GetTypeBound(kShaderPropFloat + 1); ++i)
        added |= m_Floats.emplace(sheet.GetNameId(i), sheet.GetFloat(i)).second;
    for (int32_t i = sheet.GetTypeBound(kShaderPropVector); i < sheet.GetTypeBound(kShaderPropVector + 1); ++i)
    {
        if ((sheet.GetDescriptor(i) & ShaderPropertySheet::kCompanionBit) != 0)
            continue;
        const Vector4f v = sheet.GetVector(i);
        added |= m_Colors.emplace(sheet.GetNameId(i), ColorRGBAf{v.x, v.y, v.z, v.w}).second;
    }
    const int32_t vectorStart = sheet.GetTypeBound(kShaderPropVector);
    for (int32_t i = sheet.GetTypeBound(kShaderPropTexture); i < sheet.GetTypeBound(kShaderPropTexture + 1); ++i)
    {
        if (m_TexEnvs.count(sheet.GetNameId(i)) != 0)
            continue;
        VorunTexEnv env;
        const int32_t scaleOffset = sheet.GetTexEnv(static_cast<int32_t>(sheet.GetValueOffset(i))).scaleOffsetIndex;
        // The index counts from the first vector, not the first property: with vectors starting at
        // 4, index 2 means property 6. An index out of range leaves scale 1, 1 and offset 0, 0.
        if (scaleOffset >= 0 && vectorStart + scaleOffset < sheet.GetTypeBound(kShaderPropVector + 1))
        {
            const Vector4f st = sheet.GetVector(vectorStart + scaleOffset);
            env.m_Scale = Vector2f(st.x, st.y);
            env.m_Offset = Vector2f(st.z, st.w);
        }
        // The texture id stays none; only the scale and offset come from the sheet.
        m_TexEnvs.emplace(sheet.GetNameId(i), env);
        added = true;
    }
    return added;
}

void VorunPropertySheet::ApplyToSheet(ShaderPropertySheet& sheet) const
{
    for (const auto& [id, value] : m_Floats)
    {
        // The kind must match too: a float saved under a name that is now a vector is skipped.
        if (sheet.FindProperty(kShaderPropFloat, NameOf(id)) >= 0)
            sheet.SetFloat(NameOf(id), value, 0);
    }
    for (const auto& [id, color] : m_Colors)
    {
        if (sheet.FindProperty(kShaderPropVector, NameOf(id)) >= 0)
            sheet.SetVector(NameOf(id), Vector4f(color.r, color.g, color.b, color.a), 0);
    }
    for (const auto& [id, env] : m_TexEnvs)
    {
        if (sheet.FindProperty(kShaderPropTexture, NameOf(id)) < 0)
            continue;
        sheet.SetTextureWithScaleOffset(TexturePropertyName(NameOf(id)), ResolveTexture(env.m_Texture),
                                        Vector4f(env.m_Scale.x, env.m_Scale.y, env.m_Offset.x, env.m_Offset.y));
    }
}
