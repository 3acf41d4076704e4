#pragma once
// The JSON read kind of the managed-object field transfer: each field takes its value from the
// member of the current JSON object with the field's name, through JsonDocumentRead. A member
// that is absent leaves the field as it was, except that a null nested class field still gets a
// new instance; arrays keep their managed array when the count is the same and get a new one
// otherwise; the engine-backed classes (curves, gradients, rect offsets, GUI styles) read into
// default records. Main thread or an attached thread.
#include "Runtime/Mono/ManagedFieldTransfer.h"

void FillJsonReadHandlerTable(ManagedTransferHandlerTable& table);
