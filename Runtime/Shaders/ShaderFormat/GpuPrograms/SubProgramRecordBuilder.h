#pragma once
// The operations through which a compiled-program record fills a fresh sub-program record:
// constant buffers with their members, loose parameters, textures, random-write targets,
// samplers and vertex input bindings. Every appended record's name index is -1.
#include "Runtime/Shaders/ShaderFormat/SerializedSubProgram.h"

class ShaderErrors;

#include <string>
#include <vector>

class SubProgramRecordBuilder
{
  public:
    explicit SubProgramRecordBuilder(SerializedSubProgram& record) : m_Record(record) {}

    // The new buffer becomes the current one.
    void AddConstantBuffer(const EngineString& name, int32_t size);
    void AddConstantBufferBinding(const EngineString& name, int32_t index);
    // A name "S.m" whose S is a struct of the current buffer goes to that struct's members as m;
    // otherwise the current buffer's list, or the record's own list before any buffer.
    void AddVectorParam(const EngineString& name, int32_t index, int32_t arraySize, int32_t type, int32_t dim);
    void AddMatrixParam(const EngineString& name, int32_t index, int32_t arraySize, int32_t type, int32_t rowCount);
    // Ignored before any constant buffer.
    void AddStructParam(const EngineString& name, int32_t index, int32_t arraySize, int32_t structSize);
    void AddTextureParam(const EngineString& name, int32_t index, int32_t samplerIndex, bool multisampled, int32_t dim);
    void AddBufferParam(const EngineString& name, int32_t index);
    void AddUAVParam(const EngineString& name, int32_t index, int32_t originalIndex);
    void AddSampler(uint32_t sampler, int32_t bindPoint);
    // An invalid pair under validation adds "Invalid channel binding (%d to %d)" and changes
    // nothing. Only sources 0 ... 31 set their bit of the source map.
    void SetChannelBinding(int32_t source, int32_t target, bool validate, ShaderErrors* errors);

    static bool IsValidChannelBinding(int32_t source, int32_t target);

  private:
    // The struct of the current buffer that a dotted name names, with the member part; null
    // when there is none.
    StructParameter* FindStructMember(const EngineString& name, EngineString& member);
    ConstantBuffer* CurrentBuffer() { return m_HasBuffer ? &m_Record.m_ConstantBuffers.back() : nullptr; }

    SerializedSubProgram& m_Record;
    bool m_HasBuffer = false;
};
