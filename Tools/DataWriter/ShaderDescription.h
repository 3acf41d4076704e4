#pragma once
// Shader assets from JSON descriptions: the parsed form (properties, subshaders, passes with
// their state and tags, fallback, use-passes, per variant its keywords, tier and requirements)
// and, per platform, the program data of every variant as one raw LZ4 block, stored through the
// Shader class's own transfer. Platform 9 (OpenGL ES 3) entries hold GLSL ES 3.00 texts: the
// vertex sub-program the whole text with its VERTEX and FRAGMENT blocks, the fragment sub-program
// an empty one. Platform 14 (Metal) entries hold the two stage texts. Main thread; the object
// model must be running with Shader registered.
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// The stored bytes of a Shader object; false with ".key: message" (the caller puts the path of
// the description in front).
bool BuildShaderObject(const rapidjson::Value& description, std::vector<uint8_t>& bytes, std::string& error);

// Appends a platform's program data to the section as one LZ4 block behind the others.
void AppendPlatformProgramData(ShaderBlobSection& section, uint32_t platform, const std::vector<uint8_t>& programData);

// Every GLSL text the description's platform 9 entries would hold, in variant order.
bool CollectShaderGlslTexts(const rapidjson::Value& description, std::vector<std::string>& texts, std::string& error);

// Objects of class Shader may carry a "shader" description beside "fields".
void RegisterShaderDescriptions(DataConverterRegistry& registry);

// The shaders the built-in resource file holds at the local ids its table names:
// "Internal-ErrorShader.shader" (17), "Internal-Clear.shader" (68, eight passes: bit 0 of the
// pass index clears colour, bit 1 depth, bit 2 stencil), "Internal-Colored.shader" (69) and
// "Font.shader" (10101).
struct BuiltinShaderDescription
{
    int64_t localID;
    const char* resourceName;
    const char* json;
};
const std::vector<BuiltinShaderDescription>& GetBuiltinShaderDescriptions();
