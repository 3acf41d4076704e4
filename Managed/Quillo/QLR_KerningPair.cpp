/*
 * Builds kerning pairs and registers their class for serialization. A pair carries its spacing in
 * one of two forms: the single xOffset, or an adjustment record for each glyph. The three-argument
 * constructor fills the first form and the four-argument one the second, and ApplyLegacyOffset
 * carries the first over into the second.
 */
#include "Managed/Quillo/QLR_KerningPair.h"

#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
// Leaves both adjustment records as they were, which is zero on a newly made pair.
void QLR_KerningPair::Construct(uint32_t first, uint32_t second, float offset)
{
    m_FirstGlyph = first;
    m_SecondGlyph = second;
    xOffset = offset;
}

// Leaves xOffset alone, so a new pair built this way has an offset of zero.
void QLR_KerningPair::Construct(uint32_t first, QLR_GlyphAdjustment firstAdjustments, uint32_t second,
                                QLR_GlyphAdjustment secondAdjustments)
{
    m_FirstGlyph = first;
    m_FirstGlyphAdjustments = firstAdjustments;
    m_SecondGlyph = second;
    m_SecondGlyphAdjustments = secondAdjustments;
}

// Replaces the advance and does not add to it: an advance of 7 with an xOffset of -3 becomes -3.
// Calling it again therefore gives the same result.
void QLR_KerningPair::ApplyLegacyOffset() { m_FirstGlyphAdjustments.xAdvance = xOffset; }

TORVIC_CLASS(kQuilloAssembly, QLR_KerningPair, System::Object, "Quillo", "QLR_KerningPair", kTorvicSerializableClass)
{
    using VorunEngine::SerializeField;
    using VorunEngine::Events::OlderKey;
    using VorunEngine::Serialization::FormerlySerializedAsAttribute;
    // The older key lets data saved under the former name still load into this field.
    Field("m_FirstGlyph", &QLR_KerningPair::m_FirstGlyph, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(OlderKey("AscII_Left"));
    Field("m_FirstGlyphAdjustments", &QLR_KerningPair::m_FirstGlyphAdjustments, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("m_SecondGlyph", &QLR_KerningPair::m_SecondGlyph, kTorvicFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(OlderKey("AscII_Right"));
    Field("m_SecondGlyphAdjustments", &QLR_KerningPair::m_SecondGlyphAdjustments, kTorvicFieldPrivate)
        .Attribute<SerializeField>();
    Field("xOffset", &QLR_KerningPair::xOffset).Attribute<FormerlySerializedAsAttribute>(OlderKey("XadvanceOffset"));
    // Construct is overloaded, so the casts pick which overload each registration means.
    Constructor<static_cast<void (QLR_KerningPair::*)()>(&QLR_KerningPair::Construct)>();
    Constructor<static_cast<void (QLR_KerningPair::*)(uint32_t, uint32_t, float)>(&QLR_KerningPair::Construct)>();
    Constructor<static_cast<void (QLR_KerningPair::*)(uint32_t, QLR_GlyphAdjustment, uint32_t, QLR_GlyphAdjustment)>(
        &QLR_KerningPair::Construct)>();
    Method<&QLR_KerningPair::get_firstGlyph>("get_firstGlyph");
    Method<&QLR_KerningPair::set_firstGlyph>("set_firstGlyph");
    Method<&QLR_KerningPair::get_secondGlyph>("get_secondGlyph");
    Method<&QLR_KerningPair::set_secondGlyph>("set_secondGlyph");
    Method<&QLR_KerningPair::get_firstGlyphAdjustments>("get_firstGlyphAdjustments");
    Method<&QLR_KerningPair::get_secondGlyphAdjustments>("get_secondGlyphAdjustments");
    Method<&QLR_KerningPair::ApplyLegacyOffset>("ApplyLegacyOffset");
}
} // namespace Managed::Quillo
