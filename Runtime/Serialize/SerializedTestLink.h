#pragma once
// Test-only: a component whose one field is a reference to another object, for the tests that
// load and copy game objects. The test executable's global set-up registers it.
#include "Runtime/BaseClasses/Component.h"

class SerializedTestLink : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(SerializedTestLink)
  public:
    static constexpr PersistentTypeID kClassID = 30002;
    SerializedTestLink(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    DECLARE_TRANSFER_FIELDS();

    InstanceID m_Target = kInstanceIDNone;
};
