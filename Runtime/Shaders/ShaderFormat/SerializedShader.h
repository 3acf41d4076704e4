#pragma once
// The parsed form of a shader asset as it is stored under "m_ParsedForm": properties, subshaders,
// passes with their render state and program descriptions. Value types, one transfer template
// each, visited in the stored order by every transfer kind. Names are held as property-name ids,
// tags as tag ids; the strings exist only in the stream.
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderFormat/SerializedSubProgram.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdint>
#include <vector>

// One render-state number: the constant "val", or the property "name" when that is not -1.
struct SerializedShaderFloatValue
{
    float val = 0.0f;
    FastPropertyName name;

    static const char* GetTypeString() { return "SerializedShaderFloatValue"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedShaderVectorValue
{
    SerializedShaderFloatValue x, y, z, w;
    FastPropertyName name;

    static const char* GetTypeString() { return "SerializedShaderVectorValue"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedStencilOp
{
    SerializedShaderFloatValue pass, fail, zFail, comp;

    static const char* GetTypeString() { return "SerializedStencilOp"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedShaderRTBlendState
{
    SerializedShaderRTBlendState();

    SerializedShaderFloatValue srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colMask;

    static const char* GetTypeString() { return "SerializedShaderRTBlendState"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// Tag-name id to tag-value id; stored as a map of strings sorted by name.
struct SerializedTagMap
{
    ShaderTagMap tags;

    static const char* GetTypeString() { return "SerializedTagMap"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedShaderDependency
{
    EngineString from;
    EngineString to;

    static const char* GetTypeString() { return "SerializedShaderDependency"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedTextureProperty
{
    EngineString m_DefaultName;
    int32_t m_TexDim = 0;

    static const char* GetTypeString() { return "SerializedTextureProperty"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

enum SerializedPropertyType : int32_t
{
    kSerializedPropertyColor = 0,
    kSerializedPropertyVector = 1,
    kSerializedPropertyFloat = 2,
    kSerializedPropertyRange = 3,
    kSerializedPropertyTexture = 4,
};

enum SerializedPropertyFlags : uint32_t
{
    // A colour property that is not gamma-corrected.
    kSerializedPropertyFlagLinear = 0x10,
    // Any property that is gamma-corrected.
    kSerializedPropertyFlagGamma = 0x20,
};

struct SerializedProperty
{
    EngineString m_Name;
    EngineString m_Description;
    std::vector<EngineString> m_Attributes;
    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {};
    SerializedTextureProperty m_DefTexture;

    static const char* GetTypeString() { return "SerializedProperty"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedShaderState
{
    static constexpr int32_t kRenderTargetCount = 8;

    SerializedShaderState();

    EngineString m_Name;
    SerializedShaderRTBlendState rtBlend[kRenderTargetCount];
    bool rtSeparateBlend = false;
    SerializedShaderFloatValue zClip, zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = -1;
    int32_t gpuProgramID = -1;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;

    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedProgram
{
    std::vector<SerializedSubProgram> m_SubPrograms;

    static const char* GetTypeString() { return "SerializedProgram"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

enum SerializedPassType : int32_t
{
    kSerializedPassNormal = 0,
    kSerializedPassUse = 1,
    kSerializedPassGrab = 2,
};

// Program stages as bits of "m_ProgramMask"; stage 0 has no stored program.
enum ShaderProgramStage : int32_t
{
    kProgramStageVertex = 1,
    kProgramStageFragment = 2,
    kProgramStageGeometry = 3,
    kProgramStageHull = 4,
    kProgramStageDomain = 5,
    kProgramStageCount = 6,
};

struct SerializedPass
{
    // Name to the small integer that stands for it in the stream; built before a write, read
    // back into names after a read (SerializedPassNames.h).
    std::vector<std::pair<EngineString, int32_t>> m_NameIndices;
    int32_t m_Type = kSerializedPassNormal;
    SerializedShaderState m_State;
    uint32_t m_ProgramMask = 0;
    // Index by stage; slot 0 is never stored.
    SerializedProgram programs[kProgramStageCount];
    bool m_HasInstancingVariant = false;
    bool m_HasProceduralInstancingVariant = false;
    EngineString m_UseName;
    EngineString m_Name;
    EngineString m_TextureName;
    SerializedTagMap m_Tags;

    bool HasStage(int32_t stage) const { return (m_ProgramMask & (1u << stage)) != 0; }

    static const char* GetTypeString() { return "SerializedPass"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedSubShader
{
    std::vector<SerializedPass> m_Passes;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;

    static const char* GetTypeString() { return "SerializedSubShader"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedProperties
{
    std::vector<SerializedProperty> m_Props;

    static const char* GetTypeString() { return "SerializedProperties"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SerializedShader
{
    SerializedProperties m_PropInfo;
    std::vector<SerializedSubShader> m_SubShaders;
    EngineString m_Name;
    EngineString m_CustomEditorName;
    EngineString m_FallbackName;
    std::vector<SerializedShaderDependency> m_Dependencies;
    bool m_DisableNoSubshadersMessage = false;

    static const char* GetTypeString() { return "SerializedShader"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

#include "Runtime/Shaders/ShaderFormat/SerializedShaderTransfer.h"
