#pragma once
// Test-only: a concrete text component with the base's own operations, for tests of what the base
// does by itself.
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::QuilloTests
{
struct PlainText : Quillo::QLR_Text
{
};
} // namespace Managed::QuilloTests
