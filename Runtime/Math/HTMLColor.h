#pragma once
// Colours written as text by rich-text colour tags: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or
// one of 22 colour names (ASCII case ignored). The text comes from users and loaded data, so
// any byte sequence, including embedded NULs, is handled.
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/EngineString.h"

// out is opaque white unless the text parses; returns whether it did.
bool ParseHtmlColor(const EngineString& text, ColorRGBA32& out);
