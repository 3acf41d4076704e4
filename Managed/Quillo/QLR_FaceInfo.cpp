/*
 * Registers the face record class with the managed runtime: its base class, its serializable flag,
 * the name and member of each value, and its constructor. New creates an instance through
 * QuilloNew, the helper the font asset also uses for its glyphs.
 */
#include "Managed/Quillo/QLR_FaceInfo.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"

namespace Managed::Quillo
{
QLR_FaceInfo* QLR_FaceInfo::New() { return QuilloNew<QLR_FaceInfo>(); }

TORVIC_CLASS(kQuilloAssembly, QLR_FaceInfo, System::Object, "Quillo", "QLR_FaceInfo", kTorvicSerializableClass)
{
    // Each name is paired by hand with its member, so a member added to or renamed in the struct
    // needs a matching change here. The entries follow the declaration order of the struct.
    Field("faceName", &QLR_FaceInfo::faceName);
    Field("pointSize", &QLR_FaceInfo::pointSize);
    Field("scale", &QLR_FaceInfo::scale);
    Field("characterCount", &QLR_FaceInfo::characterCount);
    Field("lineHeight", &QLR_FaceInfo::lineHeight);
    Field("baseline", &QLR_FaceInfo::baseline);
    Field("ascender", &QLR_FaceInfo::ascender);
    Field("capHeight", &QLR_FaceInfo::capHeight);
    Field("descender", &QLR_FaceInfo::descender);
    Field("extraMetric1", &QLR_FaceInfo::extraMetric1);
    Field("superscriptOffset", &QLR_FaceInfo::superscriptOffset);
    Field("subscriptOffset", &QLR_FaceInfo::subscriptOffset);
    Field("scriptScale", &QLR_FaceInfo::scriptScale);
    Field("underlineOffset", &QLR_FaceInfo::underlineOffset);
    Field("extraMetric2", &QLR_FaceInfo::extraMetric2);
    Field("strikethroughOffset", &QLR_FaceInfo::strikethroughOffset);
    Field("extraMetric3", &QLR_FaceInfo::extraMetric3);
    Field("tabWidth", &QLR_FaceInfo::tabWidth);
    Field("padding", &QLR_FaceInfo::padding);
    Field("extraMetric4", &QLR_FaceInfo::extraMetric4);
    Field("extraMetric5", &QLR_FaceInfo::extraMetric5);
    Constructor<&QLR_FaceInfo::Construct>();
}
} // namespace Managed::Quillo
