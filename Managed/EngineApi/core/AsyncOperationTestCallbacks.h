#pragma once
// A managed completion callback for tests: a delegate whose every call runs the test's action
// with the operation it was called with.
#include "Managed/EngineApi/core/CoreModuleAsyncOperation.h"

#include <functional>

namespace Managed::AsyncOperationTests
{
// The action the test sets; empty does nothing.
std::function<void(VorunEngine::AsyncOperation*)>& CompletionAction();
// A new delegate over the test listener, stored in the operation's completionCallback.
System::MulticastDelegate* NewCompletionCallback();
} // namespace Managed::AsyncOperationTests
