#pragma once
// The base of the asset classes: an object with a name.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Utilities/EngineString.h"

class NamedObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS(NamedObject)
  public:
    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Name(label) {}
    ~NamedObject() override = default;

    const char* GetName() const override { return m_Name.c_str(); }
    // The current name is kept as it is, not reassigned.
    void SetName(const char* name) override;
    // "m_Name" after the base fields; derived classes' fields follow it.
    DECLARE_TRANSFER_FIELDS();

  private:
    template <typename Transfer> friend void TransferNamedObjectLayout(NamedObject& object, Transfer& transfer);

    EngineString m_Name;
};
