/*
 * Registers the struct with the managed type system as a serializable value type, pairing each
 * managed field name with its C++ member in declaration order. There are no methods and no
 * constructor, so nothing here checks or fills in a value.
 */
#include "Managed/Quillo/QLR_FontBuildSettings.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_FontBuildSettings, System::ValueType, "Quillo", "QLR_FontBuildSettings",
             kQuilloValueType | kTorvicTypeSerializable)
{
    Field("sourceFontFile", &QLR_FontBuildSettings::sourceFontFile);
    Field("pointSize", &QLR_FontBuildSettings::pointSize);
    Field("padding", &QLR_FontBuildSettings::padding);
    Field("atlasWidth", &QLR_FontBuildSettings::atlasWidth);
    Field("atlasHeight", &QLR_FontBuildSettings::atlasHeight);
    // The mode and style fields are plain int32_t, so no enum type limits what they may hold.
    Field("characterSetMode", &QLR_FontBuildSettings::characterSetMode);
    Field("renderMode", &QLR_FontBuildSettings::renderMode);
    Field("fontStyle", &QLR_FontBuildSettings::fontStyle);
    Field("fontStyleModifier", &QLR_FontBuildSettings::fontStyleModifier);
    Field("packingMode", &QLR_FontBuildSettings::packingMode);
    Field("glyphCount", &QLR_FontBuildSettings::glyphCount);
    Field("includeKerning", &QLR_FontBuildSettings::includeKerning);
}
} // namespace Managed::Quillo
