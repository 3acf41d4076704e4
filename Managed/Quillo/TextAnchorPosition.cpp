/*
 * Registers the anchor enum with the managed runtime as a sealed type.
 */
#include "Managed/Quillo/TextAnchorPosition.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, TextAnchorPosition, System::Enum, "Quillo", "TextAnchorPosition",
             kQuilloClass | kTorvicTypeSealed)
{
    // The values run row by row from the top left. TextContainer uses them as indices into its
    // pivot table, so their order must match it.
    Value("TopLeft", TextAnchorPosition::TopLeft);
    Value("Top", TextAnchorPosition::Top);
    Value("TopRight", TextAnchorPosition::TopRight);
    Value("Left", TextAnchorPosition::Left);
    Value("Middle", TextAnchorPosition::Middle);
    Value("Right", TextAnchorPosition::Right);
    Value("BottomLeft", TextAnchorPosition::BottomLeft);
    Value("Bottom", TextAnchorPosition::Bottom);
    Value("BottomRight", TextAnchorPosition::BottomRight);
    // One past the last pivot index.
    Value("Custom", TextAnchorPosition::Custom);
}
} // namespace Managed::Quillo
