/*
 * Builds parsed shaders from the bottom up: variants go into passes, passes into subshaders and
 * subshaders into a shader, which NewShader copies into a fresh Shader object. BuildShader also
 * runs the two load hooks, and DestroyShader ends the life of a shader from either. Fields a
 * helper does not set keep their defaults.
 */
#pragma once
// Test-only: parsed-form pieces and shader objects for the shader asset tests.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderFormat/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <initializer_list>
#include <string>

namespace ShaderTest
{
inline FastPropertyName Name(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

inline SerializedSubProgram Variant(std::initializer_list<const char*> keywords, int32_t programType = 0,
                                    const char* code = "code")
{
    SerializedSubProgram sub;
    sub.m_GpuProgramType = programType;
    for (const char* keyword : keywords)
        sub.m_Keywords.Enable(ShaderKeywords::GetOrCreateIndex(keyword));
    // The bytes are copied without the terminating zero, so "code" gives 4 bytes.
    const std::string text(code);
    sub.m_ProgramCode.assign(text.begin(), text.end());
    sub.m_Channels.m_SourceMap = 0x3;
    return sub;
}

// A normal pass with one variant per vertex and fragment stage and the LIGHTMODE tag (none
// when lightMode is null).
inline SerializedPass NormalPass(const char* name, const char* lightMode, int32_t programType = 0)
{
    SerializedPass pass;
    pass.m_State.m_Name = name;
    if (lightMode != nullptr)
        pass.m_State.m_Tags.tags[kShaderTagLightMode] = ShaderTagNameToID(lightMode);
    // One bit per stage; the mask has to agree with the two program lists filled below.
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    pass.programs[kProgramStageVertex].m_SubPrograms.push_back(Variant({}, programType, "vertex"));
    pass.programs[kProgramStageFragment].m_SubPrograms.push_back(Variant({}, programType, "fragment"));
    return pass;
}

// Holds just the pass type and the name it refers to, with no state or programs of its own.
inline SerializedPass UsePass(const char* useName)
{
    SerializedPass pass;
    pass.m_Type = kSerializedPassUse;
    pass.m_UseName = useName;
    return pass;
}

inline SerializedSubShader SubShaderOf(std::initializer_list<SerializedPass> passes, int32_t lod = 0)
{
    SerializedSubShader sub;
    sub.m_Passes = passes;
    sub.m_LOD = lod;
    return sub;
}

inline SerializedShader ShaderOf(const char* name, std::initializer_list<SerializedSubShader> subShaders)
{
    SerializedShader shader;
    shader.m_Name = name;
    shader.m_SubShaders = subShaders;
    return shader;
}

// A registered shader whose parsed form is the given one; not built yet.
inline Shader* NewShader(const SerializedShader& parsed)
{
    // Produce returns the base type; the cast holds because Shader's own class type is asked for.
    Object* object = Object::Produce(nullptr, Shader::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    Shader* shader = static_cast<Shader*>(object);
    *shader->GetParsedForm() = parsed;
    return shader;
}

// Runs the loading-thread hook and then the main-thread one, in that order, since the second
// builds on the first.
inline Shader* BuildShader(const SerializedShader& parsed)
{
    Shader* shader = NewShader(parsed);
    shader->OnCreatedOrLoadedOnLoadingThread();
    shader->OnCreatedOrLoaded(0);
    return shader;
}

// The main-thread cleanup has to come before the object is destroyed; the pointer is dead
// afterwards.
inline void DestroyShader(Shader* shader)
{
    shader->CleanupOnMainThread();
    DestroySingleObject(shader);
}
} // namespace ShaderTest
