/*
 * Registers a plain value type and its fields with the runtime as serializable. The rectangles,
 * size and pivot are stored inside it by value, so the file name is its one reference to another
 * object.
 */
#include "Managed/Quillo/QLR_SpriteSheetFrame.h"

#include "Managed/Quillo/QuilloAssembly.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_SpriteSheetFrame, System::ValueType, "Quillo", "QLR_SpriteSheetFrame",
             kQuilloValueType | kTorvicTypeSerializable)
{
    Field("filename", &QLR_SpriteSheetFrame::filename);
    Field("frame", &QLR_SpriteSheetFrame::frame);
    Field("rotated", &QLR_SpriteSheetFrame::rotated);
    Field("trimmed", &QLR_SpriteSheetFrame::trimmed);
    Field("spriteSourceSize", &QLR_SpriteSheetFrame::spriteSourceSize);
    Field("sourceSize", &QLR_SpriteSheetFrame::sourceSize);
    Field("pivot", &QLR_SpriteSheetFrame::pivot);
}
} // namespace Managed::Quillo
