#pragma once
// Shader libraries of the stand-in. No shading language runs here: compiling scans the source
// for its `vertex`, `fragment` and `kernel` functions and keeps the whole text for tests. What a
// real compiler would reflect comes from annotation lines in the source, one per fact:
//   //@ <function> patchType <n>
//   //@ <function> patchControlPointCount <n>
//   //@ <function> vertexAttribute <attributeIndex> <MTLDataType>
//   //@ <function> stageInput <attributeIndex> <MTLDataType> controlPoint|patch
// A line starting with `#error` fails the compile (nil library and an error object whose failure
// reason is the rest of the line); `#warning` gives an error object and still a library.
#include "Platform/Metal/MetalObject.h"

#include <cstdint>
#include <string>
#include <vector>

enum MTLFunctionType : uint32_t
{
    MTLFunctionTypeVertex = 1,
    MTLFunctionTypeFragment = 2,
    MTLFunctionTypeKernel = 3,
};

enum MTLPatchType : uint32_t
{
    MTLPatchTypeNone = 0,
    MTLPatchTypeTriangle = 1,
    MTLPatchTypeQuad = 2,
};

// The data types the pipeline code maps (numeric values as the platform gives them).
enum MTLDataType : uint32_t
{
    MTLDataTypeNone = 0,
    MTLDataTypeFloat = 3,
    MTLDataTypeFloat2 = 4,
    MTLDataTypeFloat3 = 5,
    MTLDataTypeFloat4 = 6,
    MTLDataTypeFloat2x2 = 7,
    MTLDataTypeFloat4x4 = 15,
    MTLDataTypeHalf = 16,
    MTLDataTypeHalf2 = 17,
    MTLDataTypeHalf3 = 18,
    MTLDataTypeHalf4 = 19,
    MTLDataTypeHalf2x2 = 20,
    MTLDataTypeHalf4x4 = 28,
    MTLDataTypeInt = 29,
    MTLDataTypeInt4 = 32,
    MTLDataTypeUInt = 33,
    MTLDataTypeUInt4 = 36,
    MTLDataTypeShort = 37,
    MTLDataTypeShort4 = 40,
    MTLDataTypeUShort = 41,
    MTLDataTypeUShort2 = 42,
    MTLDataTypeUShort4 = 44,
    MTLDataTypeChar = 45,
    MTLDataTypeChar4 = 48,
    MTLDataTypeUChar = 49,
    MTLDataTypeUChar2 = 50,
    MTLDataTypeUChar4 = 52,
    MTLDataTypeBool = 53,
    MTLDataTypeBool4 = 56,
};

// Reflection of one vertex attribute or stage-input attribute.
struct MTLAttribute
{
    uint64_t attributeIndex = 0;
    MTLDataType attributeType = MTLDataTypeNone;
    bool isPatchData = false;
    bool isPatchControlPointData = false;
};

class NSError : public MetalObject
{
  public:
    NSError(std::string description, std::string reason)
        : m_Description(std::move(description)), m_Reason(std::move(reason))
    {
    }
    const std::string& localizedDescription() const { return m_Description; }
    const std::string& localizedFailureReason() const { return m_Reason; }

  private:
    std::string m_Description;
    std::string m_Reason;
};

class MTLCompileOptions : public MetalObject
{
  public:
    bool fastMathEnabled() const { return m_FastMath; }
    void setFastMathEnabled(bool enabled) { m_FastMath = enabled; }

  private:
    bool m_FastMath = true;
};

class MTLFunction : public MetalObject
{
  public:
    MTLFunction(std::string name, MTLFunctionType type) : m_Name(std::move(name)), m_Type(type) {}

    const std::string& name() const { return m_Name; }
    MTLFunctionType functionType() const { return m_Type; }
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }
    MTLPatchType patchType() const { return m_PatchType; }
    uint64_t patchControlPointCount() const { return m_ControlPoints; }
    const std::vector<MTLAttribute>& vertexAttributes() const { return m_VertexAttributes; }
    const std::vector<MTLAttribute>& stageInputAttributes() const { return m_StageInputs; }

  private:
    friend class MTLLibrary;
    std::string m_Name;
    MTLFunctionType m_Type;
    std::string m_Label;
    MTLPatchType m_PatchType = MTLPatchTypeNone;
    uint64_t m_ControlPoints = 0;
    std::vector<MTLAttribute> m_VertexAttributes;
    std::vector<MTLAttribute> m_StageInputs;
};

class MTLLibrary : public MetalObject
{
  public:
    // Scans the source; `error` receives an error object (+1) for `#error` and `#warning` lines.
    // Nil when an `#error` line is present.
    static MetalRef<MTLLibrary> Compile(const std::string& source, const MTLCompileOptions* options,
                                        MetalRef<NSError>& error);

    const std::string& Source() const { return m_Source; }
    bool FastMath() const { return m_FastMath; }
    // The names found, in source order.
    std::vector<std::string> functionNames() const;
    // A new function (+1), or nil when the library has none of that name.
    MetalRef<MTLFunction> newFunctionWithName(const std::string& name) const;

  private:
    struct Annotation
    {
        std::string function;
        std::vector<std::string> words;
    };
    std::string m_Source;
    bool m_FastMath = true;
    std::vector<std::pair<std::string, MTLFunctionType>> m_Functions;
    std::vector<Annotation> m_Annotations;
};
