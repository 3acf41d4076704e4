/*
 * Registers the concrete text class with the managed runtime, adding no members.
 */
#include "Managed/Quillo/QuilloTestText.h"

#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::QuilloTests
{
TORVIC_CLASS("QuilloTests.dll", PlainText, Quillo::QLR_Text, "QuilloTests", "PlainText", kTorvicTypePublic) {}
} // namespace Managed::QuilloTests
