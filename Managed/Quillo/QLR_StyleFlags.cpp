/*
 * Registers the style bits as a sealed managed enum, binding each managed name to its C++ constant
 * so the numbers are written in one place. The values are separate bits and combine by or: Bold
 * with Underline is 5.
 */
#include "Managed/Quillo/QLR_StyleFlags.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_StyleFlags, System::Enum, "Quillo", "QLR_StyleFlags",
             kQuilloClass | kTorvicTypeSealed)
{
    Value("Normal", QLR_StyleFlags::Normal);
    Value("Bold", QLR_StyleFlags::Bold);
    Value("Italic", QLR_StyleFlags::Italic);
    Value("Underline", QLR_StyleFlags::Underline);
    Value("LowerCase", QLR_StyleFlags::LowerCase);
    Value("UpperCase", QLR_StyleFlags::UpperCase);
    Value("SmallCaps", QLR_StyleFlags::SmallCaps);
    Value("Strikethrough", QLR_StyleFlags::Strikethrough);
    Value("Superscript", QLR_StyleFlags::Superscript);
    Value("Subscript", QLR_StyleFlags::Subscript);
    Value("Highlight", QLR_StyleFlags::Highlight);
}
} // namespace Managed::Quillo
