#pragma once
// A text asset that holds a shader program source. Its stored form is the text asset's; the two
// strings it adds are never stored.
#include "Runtime/Scripting/TextAsset.h"

class TypeRegistry;

class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram)
  public:
    static constexpr PersistentTypeID kClassID = 109;

    CGProgram(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode) {}
    ~CGProgram() override = default;

    const EngineString& GetScriptClassName() const override { return m_SecondString; }

  private:
    EngineString m_FirstString{MemLabelId(kMemString)};
    EngineString m_SecondString{MemLabelId(kMemString)};
};

// Registers CGProgram; its base TextAsset must be registered too.
void RegisterCGProgramClass(TypeRegistry& registry);
