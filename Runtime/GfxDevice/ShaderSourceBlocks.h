#pragma once
// Cuts the "#ifdef NAME" blocks out of a combined shader text. The GL ES program builder splits
// one GLSL text into its stages with it, feeding each call the remainder of the previous one.
// Nothing else is preprocessed: no macro is expanded, no other directive evaluated.
#include "Runtime/Utilities/EngineString.h"

// The bodies of every block that opens with "#ifdef NAME" followed by whitespace, joined in
// source order, under the source's memory label. Each body runs from the whitespace behind the
// name up to its matching "#endif"; every "#if..." inside opens a nesting level. When remainder
// is given it is emptied and then receives the source without those blocks, each removed block
// taking its key, its "#endif" and the one character behind it. An unterminated block ends the
// scan and stays in the remainder with everything behind it.
EngineString ExtractIfdefBlocks(const EngineString& name, const EngineString& source, EngineString* remainder);
