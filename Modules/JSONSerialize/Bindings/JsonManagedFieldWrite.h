#pragma once
// The JSON write kind of the managed-object field transfer: each field becomes the member of the
// current JSON object with the field's name, through JsonDocumentWrite, in the shapes the read
// kind reads. Null strings are written empty, null arrays as [], null engine-backed objects as
// their default records; a null nested class field gets a new instance first. Main thread or an
// attached thread.
#include "Runtime/Mono/ManagedFieldTransfer.h"

void FillJsonWriteHandlerTable(ManagedTransferHandlerTable& table);
