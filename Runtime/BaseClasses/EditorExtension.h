#pragma once
// The empty layer between Object and the scene and asset classes.
#include "Runtime/BaseClasses/Object.h"

class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension)
  public:
    EditorExtension(MemLabelId label, ObjectCreationMode) : Object(label) {}
    ~EditorExtension() override = default;
};
