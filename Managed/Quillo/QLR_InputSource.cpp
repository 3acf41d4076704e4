/*
 * Registers the enum with the Torvic runtime as a sealed type of the Quillo assembly, pairing each
 * managed name with the C++ enumerator of the same name.
 */
#include "Managed/Quillo/QLR_InputSource.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::Quillo
{
TORVIC_CLASS(kQuilloAssembly, QLR_InputSource, System::Enum, "Quillo", "QLR_InputSource",
             kQuilloClass | kTorvicTypeSealed)
{
    Value("SerializedText", QLR_InputSource::SerializedText);
    Value("FormatBuffer", QLR_InputSource::FormatBuffer);
    Value("CharBuffer", QLR_InputSource::CharBuffer);
    Value("TextProperty", QLR_InputSource::TextProperty);
}
} // namespace Managed::Quillo
