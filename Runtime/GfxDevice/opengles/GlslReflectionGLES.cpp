// Uniform reflection of GLSL programs.
#include "Runtime/GfxDevice/opengles/GlslReflectionGLES.h"

#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// Tested against caps.shaderCapabilityBits to set Reflection::compute. Without this bit, atomic
// counter buffers and storage blocks are not queried and atomic counters are dropped.
constexpr uint32_t kComputeBit = 0x4000;
constexpr GLsizei kNameBufferSize = 1024;
constexpr int32_t kBufferTextureDimension = 7;
// Driver answers beyond these are not believed: storage bindings, uniform array sizes (a 64 KiB
// block of floats) and block sizes.
constexpr int32_t kMaxStorageBinding = 1024;
// Also bounds struct element indices, which keeps element + 1 in ReflectStructMember from
// overflowing.
constexpr GLint kMaxUniformArraySize = 16384;
constexpr GLint kMaxBlockSize = 1 << 20;

struct NumericType
{
    GLenum type;
    int32_t baseType;
    int32_t rows;
    int32_t columns;
};

constexpr NumericType kVectorTypes[] = {
    {GL_FLOAT, kParamTypeFloat, 1, 1},
    {GL_FLOAT_VEC2, kParamTypeFloat, 1, 2},
    {GL_FLOAT_VEC3, kParamTypeFloat, 1, 3},
    {GL_FLOAT_VEC4, kParamTypeFloat, 1, 4},
    {GL_INT, kParamTypeInt, 1, 1},
    {GL_INT_VEC2, kParamTypeInt, 1, 2},
    {GL_INT_VEC3, kParamTypeInt, 1, 3},
    {GL_INT_VEC4, kParamTypeInt, 1, 4},
    {GL_BOOL, kParamTypeBool, 1, 1},
    {GL_BOOL_VEC2, kParamTypeBool, 1, 2},
    {GL_BOOL_VEC3, kParamTypeBool, 1, 3},
    {GL_BOOL_VEC4, kParamTypeBool, 1, 4},
    {GL_UNSIGNED_INT, kParamTypeUInt, 1, 1},
    {GL_UNSIGNED_INT_VEC2, kParamTypeUInt, 1, 2},
    {GL_UNSIGNED_INT_VEC3, kParamTypeUInt, 1, 3},
    {GL_UNSIGNED_INT_VEC4, kParamTypeUInt, 1, 4},
};

// GL names matrix types columns first, while the fields here are rows, then columns:
// GL_FLOAT_MAT2x3 has 3 rows and 2 columns. All nine shapes from 2x2 to 4x4 must stay listed,
// because ParseVectorizedMatrixName relies on finding each of them.
constexpr NumericType kMatrixTypes[] = {
    {GL_FLOAT_MAT2, kParamTypeFloat, 2, 2},   {GL_FLOAT_MAT3, kParamTypeFloat, 3, 3},
    {GL_FLOAT_MAT4, kParamTypeFloat, 4, 4},   {GL_FLOAT_MAT2x3, kParamTypeFloat, 3, 2},
    {GL_FLOAT_MAT2x4, kParamTypeFloat, 4, 2}, {GL_FLOAT_MAT3x2, kParamTypeFloat, 2, 3},
    {GL_FLOAT_MAT3x4, kParamTypeFloat, 4, 3}, {GL_FLOAT_MAT4x2, kParamTypeFloat, 2, 4},
    {GL_FLOAT_MAT4x3, kParamTypeFloat, 3, 4},
};

struct ImageType
{
    GLenum type;
    bool buffer;
};

constexpr ImageType kImageTypes[] = {
    {GL_IMAGE_2D, false},
    {GL_IMAGE_3D, false},
    {GL_IMAGE_CUBE, false},
    {GL_IMAGE_BUFFER, true},
    {GL_IMAGE_2D_ARRAY, false},
    {GL_INT_IMAGE_2D, false},
    {GL_INT_IMAGE_3D, false},
    {GL_INT_IMAGE_CUBE, false},
    {GL_INT_IMAGE_BUFFER, true},
    {GL_INT_IMAGE_2D_ARRAY, false},
    {GL_UNSIGNED_INT_IMAGE_2D, false},
    {GL_UNSIGNED_INT_IMAGE_3D, false},
    {GL_UNSIGNED_INT_IMAGE_CUBE, false},
    {GL_UNSIGNED_INT_IMAGE_BUFFER, true},
    {GL_UNSIGNED_INT_IMAGE_2D_ARRAY, false},
};

// Returns a pointer into the table itself, or null when the type is not listed. The cast gives
// both returns the same type, which the deduced return type requires.
template <typename Table> const auto* FindType(const Table& table, GLenum type)
{
    for (const auto& entry : table)
    {
        if (entry.type == type)
            return &entry;
    }
    return static_cast<decltype(&table[0])>(nullptr);
}

void PostError(const EngineString& message, int32_t instanceId, int32_t mode = kLogModeError)
{
    PostLogMessage(message.c_str(), mode, instanceId);
}

// Offsets come from the driver, so callers add or subtract them in 64 bits and clamp here; the
// same arithmetic in int32_t could overflow.
int32_t ClampToInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

bool StartsWith(const EngineString& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const EngineString& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && std::memcmp(text.c_str() + text.size() - length, suffix, length) == 0;
}

// An atomic counter held back until the storage buffers are known. text is the uniform's name
// without "_counter" and name is its property index; binding is -1 when the counter's buffer is
// unknown.
struct AtomicCounter
{
    int32_t name;
    EngineString text;
    int32_t binding;
    int32_t offset;
};

// Working state of one ReflectGlslProgram call, which fills it by position: the order of the
// fields must match the initializer list there. The references and pointers are borrowed and must
// outlive it.
struct Reflection
{
    CallLayerGLES& layer;
    const GraphicsCaps& caps;
    GLuint program;
    GpuProgramParameters& parameters;
    PropertyNameSet* names;
    GlslUniformList* uniformList;
    int32_t instanceId;
    bool compute;
    int32_t samplerCounter = 0;
    // Location to active-uniform index, collected only when the caller wants a uniform list.
    std::map<int32_t, int32_t> uniformOfLocation;
    std::vector<int32_t> atomicBufferBindings;
    std::vector<AtomicCounter> atomicCounters;

    const GLEntryPointsGLES& GL() const { return layer.GL(); }

    // Binds block i to binding point i and adds it as constant buffer i. Later code uses the GL
    // block index directly as a position in GetConstantBuffers(), so no block may be left out, and
    // this has to run before any uniform is reflected.
    void ReflectBlocks()
    {
        parameters.GetConstantBuffers().clear();
        GLint count = 0;
        GL().glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            GL().glUniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
            char name[kNameBufferSize] = {};
            GL().glGetActiveUniformBlockName(program, static_cast<GLuint>(i), kNameBufferSize, nullptr, name);
            GLint size = 0;
            GL().glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            // Kept for its index, without storage, when the size cannot be right.
            if (size < 0 || size > kMaxBlockSize)
                size = 0;
            // Only the first 15 characters are compared, so "VorunInstancingProps" counts as
            // per-instance too.
            const bool instancing = std::strncmp(name, "VorunInstancing", 15) == 0;
            parameters.AddConstantBuffer(name, size, i,
                                         instancing ? kConstantBufferPerInstance : kConstantBufferOrdinary);
        }
    }

    void ReflectAtomicBuffers()
    {
        GLint count = 0;
        GL().glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
        const GLenum property = GL_BUFFER_BINDING;
        for (GLint i = 0; i < count; ++i)
        {
            GLint binding = -1;
            GL().glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i), 1, &property, 1,
                                        nullptr, &binding);
            // A failed query still adds its -1: AddByType looks bindings up by buffer index, and
            // leaving one out would shift the rest.
            atomicBufferBindings.push_back(binding);
        }
    }

    GLint UniformProperty(GLuint index, GLenum property) const
    {
        GLint value = -1;
        GL().glGetActiveUniformsiv(program, 1, &index, property, &value);
        return value;
    }

    // GL ES has the uniform's atomic counter buffer only as a property of its program resource.
    GLint AtomicCounterBufferIndex(GLuint index) const
    {
        const GLenum property = GL_ATOMIC_COUNTER_BUFFER_INDEX;
        GLint value = -1;
        GL().glGetProgramResourceiv(program, GL_UNIFORM, index, 1, &property, 1, nullptr, &value);
        return value;
    }

    // Answers the struct index the member goes into (its offset adjusted), -1 when the uniform is
    // done with, or -2 when it is not a struct member.
    int32_t ReflectStructMember(EngineString& name, int32_t block, int32_t& offset)
    {
        EngineString structName;
        EngineString memberName;
        EngineString problem;
        int32_t element = 0;
        // "inst[0].a" splits into "inst", element 0 and "a". A malformed member name is still
        // accepted here, with the reason in problem.
        if (!ParseStructMemberName(name.c_str(), structName, memberName, element, problem))
            return -2;
        // No uniform array holds more elements than that.
        if (problem.empty() && (element < 0 || element >= kMaxUniformArraySize))
            problem = FormatString("array index of struct parameter '%s' cannot be recognized", name.c_str());
        // The first of these checks to hit decides the message, so without instancing even a
        // malformed name gets only the warning.
        if (!caps.HasInstancing())
        {
            PostError(FormatString("GLSL: ignoring struct parameter '%s'.", name.c_str()), instanceId, kLogModeWarning);
            return -1;
        }
        if (block < 0 || static_cast<size_t>(block) >= parameters.GetConstantBuffers().size())
        {
            PostError(FormatString("GLSL: struct parameter '%s' resides outside of a uniform block.", name.c_str()),
                      instanceId);
            return -1;
        }
        if (!problem.empty())
        {
            PostError(FormatString("GLSL: %s. Ignoring.", problem.c_str()), instanceId);
            return -1;
        }
        std::vector<GpuProgramParameters::StructParameter>& structs =
            parameters.GetConstantBuffers()[static_cast<size_t>(block)].structParams;
        const FastPropertyName structId(structName.c_str());
        auto known = std::find_if(structs.begin(), structs.end(),
                                  [&](const GpuProgramParameters::StructParameter& s) { return s.name == structId; });
        // Members are recorded from element 0 only. Later elements just raise the array size:
        // s[1].b turns 1 into max(1, 1 + 1) = 2. Element 0 must have been reported before,
        // otherwise the struct is unknown and the uniform is logged.
        if (element != 0)
        {
            if (known == structs.end())
                PostError(FormatString("GLSL: unexpected struct parameter '%s'.", name.c_str()), instanceId);
            else
                known->arraySize = std::max(known->arraySize, element + 1);
            return -1;
        }
        // The stride is the distance between the same member in elements 0 and 1: with inst[0].a
        // at 16 and inst[1].a at 48 it is 32. If GL knows no element 1, the member is dropped.
        EngineString next = structName;
        next += "[1].";
        next += memberName;
        const GLchar* nextName = next.c_str();
        GLuint nextIndex = GL_INVALID_INDEX;
        GL().glGetUniformIndices(program, 1, &nextName, &nextIndex);
        if (nextIndex == GL_INVALID_INDEX)
        {
            PostError(FormatString("GLSL: Cannot determine the struct size for '%s'.", structName.c_str()), instanceId);
            return -1;
        }
        const int32_t stride =
            ClampToInt32(static_cast<int64_t>(UniformProperty(nextIndex, GL_UNIFORM_OFFSET)) - offset);
        if (known == structs.end())
        {
            parameters.AddStructParam(structName.c_str(), offset, stride, 1, block);
            // Adding may reallocate the vector and invalidate known, so the iterator is taken
            // again; the new struct is the last one.
            known = structs.end() - 1;
        }
        // The struct starts at its lowest member seen so far. If b at 32 came first and a at 16
        // follows, the shift is 16: b's relative offset goes from 0 to 16, the start becomes 16
        // and a gets offset 0.
        if (offset < known->index)
        {
            const int32_t shift = known->index - offset;
            for (GpuProgramParameters::StructMember& member : known->members)
                member.offset = ClampToInt32(static_cast<int64_t>(member.offset) + shift);
            known->index = offset;
        }
        offset -= known->index;
        name = memberName;
        return static_cast<int32_t>(known - structs.begin());
    }

    // Turns one active uniform into at most one parameter. location has two meanings: the GL
    // location of a loose uniform, or the byte offset of a uniform inside the buffer that block
    // selects.
    void ReflectUniform(GLuint index)
    {
        char nameBuffer[kNameBufferSize] = {};
        GLint size = 0;
        GLenum type = 0;
        GL().glGetActiveUniform(program, index, kNameBufferSize, nullptr, &size, &type, nameBuffer);
        nameBuffer[kNameBufferSize - 1] = '\0';
        EngineString name(nameBuffer);
        if (StartsWith(name, "gl_"))
            return;
        if (size < 1 || size > kMaxUniformArraySize)
        {
            PostError(FormatString("GLSL: unsupported array parameter '%s'", name.c_str()), instanceId);
            return;
        }
        // GL needs the full name, so the location is queried before prefixes, struct parts and
        // "[0]" are cut off.
        int32_t location = GL().glGetUniformLocation(program, nameBuffer);
        int32_t block = -1;
        if (location == -1 && caps.gles.hasUniformBuffers)
        {
            location = UniformProperty(index, GL_UNIFORM_OFFSET);
            block = UniformProperty(index, GL_UNIFORM_BLOCK_INDEX);
            // Atomic counters belong to no uniform block, so block takes the index of their
            // counter buffer instead. It is a position in atomicBufferBindings, not in the
            // constant buffers.
            if (block < 0 && compute)
                block = AtomicCounterBufferIndex(index);
            // Offsets inside a block are never negative.
            if (location < 0)
                return;
        }
        // Uniforms with a block index are left out: their location is an offset, which could equal
        // a real location and overwrite its entry.
        if (uniformList != nullptr && location != -1 && block == -1)
            uniformOfLocation[location] = static_cast<int32_t>(index);

        const int32_t structIndex = ReflectStructMember(name, block, location);
        if (structIndex == -1)
            return;
        const int32_t memberOf = structIndex >= 0 ? structIndex : -1;

        int32_t arraySize = size;
        uint64_t matrixFlags = GpuProgramParameters::kMatrixFlagBit;
        bool vectorized = false;
        if (StartsWith(name, "hlslcc_mtx"))
        {
            if (!ParseVectorizedMatrixName(name, type, arraySize, instanceId))
                return;
            vectorized = true;
            matrixFlags |= GpuProgramParameters::kVectorizedFlagBit;
            // ParseVectorizedMatrixName cuts the suffix of a single matrix only.
            // "hlslcc_mtx4x4N[0]" with 8 vectors comes back as "N[0]" with array size 2 and
            // becomes "N" here.
            if (EndsWith(name, "[0]") && name.size() >= 4)
                name = EngineString(name.c_str(), name.size() - 3);
        }
        bool endsWithIndex0 = false;
        if (!vectorized)
        {
            // An array must be reported under the name of its first element. "K[0]" of size 4
            // passes and becomes "K"; a plain "K" of size 4 is refused.
            if (IsArrayParameterName(name.c_str(), name.size(), arraySize, &endsWithIndex0) && !endsWithIndex0)
            {
                PostError(FormatString("GLSL: unsupported array parameter '%s'", name.c_str()), instanceId);
                return;
            }
            if (endsWithIndex0)
                name = EngineString(name.c_str(), name.size() - 3);
            else
            {
                // 0 marks a plain variable, as opposed to an array of one element, which keeps
                // size 1.
                arraySize = 0;
                if (StartsWith(name, "hlslcc_zcmp"))
                    name = EngineString(name.c_str() + 11);
            }
        }
        AddByType(name, type, location, arraySize, block, memberOf, matrixFlags, index);
    }

    void AddByType(const EngineString& name, GLenum type, int32_t location, int32_t arraySize, int32_t block,
                   int32_t structIndex, uint64_t matrixFlags, GLuint uniformIndex)
    {
        // The -1 of a loose uniform counts as known. The cast keeps the comparison signed; as an
        // unsigned value -1 would be huge and fail it. Only numeric types are held to this check,
        // since an atomic counter's block indexes another list.
        const bool blockKnown = block < static_cast<int32_t>(parameters.GetConstantBuffers().size());
        const NumericType* vector = FindType(kVectorTypes, type);
        const NumericType* matrix = FindType(kMatrixTypes, type);
        if ((vector != nullptr || matrix != nullptr) && !blockKnown)
            return;
        if (vector != nullptr)
        {
            parameters.AddVectorParam(name.c_str(), location, arraySize, vector->baseType, vector->columns, block,
                                      structIndex, names);
            return;
        }
        if (matrix != nullptr)
        {
            // The struct index fills the low 32 bits beside the flags. Without the cast to
            // uint32_t, a -1 would widen to 64 set bits and switch every flag on.
            parameters.AddMatrixParamWithFlags(name.c_str(), location, arraySize, matrix->baseType, matrix->rows,
                                               matrix->columns, block, static_cast<uint32_t>(structIndex) | matrixFlags,
                                               names);
            return;
        }
        if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            // "hits_counter" becomes "hits". Asking for 9 characters leaves at least one after the
            // 8-character suffix is cut.
            if (compute && name.size() >= 9 && EndsWith(name, "_counter"))
            {
                const EngineString counter(name.c_str(), name.size() - 8);
                const int32_t binding = block >= 0 && static_cast<size_t>(block) < atomicBufferBindings.size()
                                            ? atomicBufferBindings[static_cast<size_t>(block)]
                                            : -1;
                atomicCounters.push_back(
                    AtomicCounter{FastPropertyName(counter.c_str()).index, counter, binding, location});
            }
            return;
        }
        const int32_t dimension = layer.GetEnumTables().GetDimensionOfSamplerType(type);
        if (dimension > 0)
        {
            // glUniform1i has no program argument and writes to the current one, which is why the
            // program must already be in use.
            GL().glUniform1i(location, samplerCounter);
            if (dimension == kBufferTextureDimension)
                parameters.AddBufferParam(name.c_str(), samplerCounter | kBufferTextureBit, names, -1, 0);
            else
                parameters.AddTextureParam(name.c_str(), samplerCounter, -1,
                                           EnumTablesGLES::IsMultisampleSamplerType(type), dimension, names);
            ++samplerCounter;
            if (uniformList != nullptr)
                uniformList->samplers.push_back(static_cast<int32_t>(uniformIndex));
            return;
        }
        if (const ImageType* image = FindType(kImageTypes, type))
        {
            GLint unit = 0;
            // Unlike a sampler's unit, an image's unit is not assigned here but read from the
            // program as it stands.
            GL().glGetUniformiv(program, location, &unit);
            parameters.AddUAVParam(name.c_str(), image->buffer ? (unit | kBufferImageBit) : unit, unit, names);
        }
    }

    // Has to run after all uniforms, because it needs the complete atomicCounters. Blocks are
    // first collected by binding, so their parameters come out in binding order whatever order the
    // driver lists them in; counters that match no block by name follow.
    void ReflectStorageBuffers()
    {
        struct StorageBuffer
        {
            EngineString name;
            int32_t counterBinding = -1;
            int32_t counterOffset = 0;
            bool present = false;
        };
        std::vector<StorageBuffer> byBinding;
        GLint count = 0;
        GL().glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
        const GLenum property = GL_BUFFER_BINDING;
        for (GLint i = 0; i < count; ++i)
        {
            char name[kNameBufferSize] = {};
            GL().glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), kNameBufferSize,
                                          nullptr, name);
            name[kNameBufferSize - 1] = '\0';
            GLint binding = -1;
            GL().glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &property, 1,
                                        nullptr, &binding);
            // Also catches the -1 of a failed query. The upper limit bounds the table below, which
            // grows to the highest binding + 1.
            if (binding < 0 || binding >= kMaxStorageBinding)
                continue;
            StorageBuffer entry;
            entry.name = EngineString(name);
            entry.present = true;
            const int32_t id = FastPropertyName(name).index;
            auto counter = std::find_if(atomicCounters.begin(), atomicCounters.end(),
                                        [&](const AtomicCounter& c) { return c.name == id; });
            if (counter != atomicCounters.end())
            {
                entry.counterBinding = counter->binding;
                entry.counterOffset = counter->offset;
                atomicCounters.erase(counter);
            }
            // Binding 2 on an empty table gives three entries; 0 and 1 are not present and produce
            // no parameter.
            if (byBinding.size() <= static_cast<size_t>(binding))
                byBinding.resize(static_cast<size_t>(binding) + 1);
            byBinding[static_cast<size_t>(binding)] = entry;
        }
        for (size_t binding = 0; binding < byBinding.size(); ++binding)
        {
            if (byBinding[binding].present)
                parameters.AddBufferParam(byBinding[binding].name.c_str(), static_cast<int32_t>(binding), names,
                                          byBinding[binding].counterBinding, byBinding[binding].counterOffset);
        }
        // Matched counters were erased above. Each one left becomes a buffer parameter of its own
        // with index -1.
        for (const AtomicCounter& counter : atomicCounters)
            parameters.AddBufferParam(counter.text.c_str(), -1, names, counter.binding, counter.offset);
    }

    // Must run after every uniform is reflected. A location that was never recorded gives -1
    // instead of being left out, so looseParameters keeps one entry per value parameter.
    void FillUniformList()
    {
        const auto indexOf = [&](int32_t location)
        {
            const auto found = uniformOfLocation.find(location);
            return found == uniformOfLocation.end() ? -1 : found->second;
        };
        uniformList->looseParameters.clear();
        for (const GpuProgramParameters::ValueParameter& param : parameters.GetValueParams())
            uniformList->looseParameters.push_back(indexOf(param.index));
        for (int32_t slot = 0; slot < kBuiltinMatrixNumberCount; ++slot)
        {
            const int32_t location = parameters.GetBuiltinMatrixParam(slot).index;
            uniformList->builtinMatrices[slot] = location < 0 ? -1 : indexOf(location);
        }
    }
};
} // namespace

bool ParseVectorizedMatrixName(EngineString& name, GLenum& type, int32_t& arraySize, int32_t instanceId)
{
    if (type != GL_FLOAT_VEC4)
    {
        PostError("GLSL: Invalid type in hlslcc vectorized matrix", instanceId);
        return false;
    }
    // "hlslcc_mtx" then rows, "x", columns: 13 characters before the matrix's own name.
    const char* text = name.c_str();
    const auto isDimension = [](char c) { return c >= '2' && c <= '4'; };
    // The length is tested first so that text[10] and text[12] exist: "hlslcc_mtx4x" has 12
    // characters and is refused here.
    if (name.size() < 13 || !isDimension(text[10]) || !isDimension(text[12]))
    {
        PostError("GLSL: Invalid matrix dimensions in shader!", instanceId);
        return false;
    }
    const int32_t rows = text[10] - '0';
    const int32_t columns = text[12] - '0';
    const NumericType* matrix = nullptr;
    for (const NumericType& entry : kMatrixTypes)
    {
        if (entry.rows == rows && entry.columns == columns)
            matrix = &entry;
    }
    type = matrix->type;
    // GL counts vec4s, and one matrix takes as many of them as it has columns: 8 vectors of a 4x4
    // are 2 matrices.
    arraySize /= columns;
    EngineString rest(text + 13);
    // "M[0]" of a single matrix becomes "M"; an array of matrices keeps its suffix for
    // ReflectUniform to remove.
    if (arraySize == 1 && rest.size() > 3 && rest.c_str()[rest.size() - 3] == '[')
        rest = EngineString(rest.c_str(), rest.size() - 3);
    // text points into name's own storage, so name may be overwritten only after rest has been
    // copied from it.
    name = rest;
    return true;
}

// The order of the steps matters. Blocks and atomic buffers come first because uniforms refer to
// them by index; storage buffers follow the uniforms because they take up the counters found
// there; the uniform list comes last because it walks the finished parameters.
void ReflectGlslProgram(CallLayerGLES& layer, const GraphicsCaps& caps, uint32_t program,
                        GpuProgramParameters& parameters, PropertyNameSet* names, GlslUniformList* uniformList,
                        int32_t instanceId)
{
    Reflection reflection{layer, caps,        program,    parameters,
                          names, uniformList, instanceId, (caps.shaderCapabilityBits & kComputeBit) != 0,
                          0,     {},          {},         {}};
    if (caps.gles.hasUniformBuffers)
        reflection.ReflectBlocks();
    if (reflection.compute)
        reflection.ReflectAtomicBuffers();
    GLint count = 0;
    layer.GL().glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i)
        reflection.ReflectUniform(static_cast<GLuint>(i));
    if (reflection.compute)
        reflection.ReflectStorageBuffers();
    parameters.ComputeValuesSize();
    if (uniformList != nullptr)
        reflection.FillUniformList();
}
