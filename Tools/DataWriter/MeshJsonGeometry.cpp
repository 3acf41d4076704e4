/*
 * Formats floats and rows of floats as JSON text.
 */
#include "Tools/DataWriter/MeshJsonGeometry.h"

#include <cstdio>

std::string MeshNumberJson(float value)
{
    char text[32];
    // The cut-off also turns negative zero into plain 0; 0.0000005 becomes 0 too.
    std::snprintf(text, sizeof(text), "%.6g", std::fabs(value) < 1e-6f ? 0.0f : value);
    return text;
}

std::string MeshRowJson(std::initializer_list<float> values)
{
    std::string text = "[";
    for (const float value : values)
        text += (text.size() > 1 ? ", " : "") + MeshNumberJson(value);
    return text + "]";
}
