#include "Runtime/Utilities/CallbackArray.h"

#include "Runtime/Utilities/LogAssert.h"

void ReportCallbackRegistrationFailed() { ErrorString("Callback registration failed. Increase kMaxCallback."); }
