/*
 * Builds a real managed delegate whose target is a listener object and whose method runs one
 * shared std::function. A test sets that function through CompletionAction, and every callback
 * made by NewCompletionCallback then runs it.
 */
#include "Managed/EngineApi/core/AsyncOperationTestCallbacks.h"

namespace Managed::AsyncOperationTests
{
struct CompletionListener : System::Object
{
    void OnCompleted(VorunEngine::AsyncOperation* operation)
    {
        // An empty std::function throws when called, hence the test first.
        if (CompletionAction())
            CompletionAction()(operation);
    }
};

// The delegate type over (AsyncOperation) -> void, as the compiler would emit it.
struct CompletionCallback : System::MulticastDelegate
{
};

TORVIC_CLASS("AsyncOperationTests.dll", CompletionListener, System::Object, "AsyncOperationTests", "CompletionListener",
             kTorvicTypePublic)
{
    Method<&CompletionListener::OnCompleted>("OnCompleted");
}
TORVIC_CLASS("AsyncOperationTests.dll", CompletionCallback, System::MulticastDelegate, "AsyncOperationTests",
             "CompletionCallback", kTorvicTypePublic | kTorvicTypeSealed)
{
}

std::function<void(VorunEngine::AsyncOperation*)>& CompletionAction()
{
    // Created empty on first use and shared by all callbacks, so an action left set stays active
    // for later tests.
    static std::function<void(VorunEngine::AsyncOperation*)> s_Action;
    return s_Action;
}

System::MulticastDelegate* NewCompletionCallback()
{
    // The delegate's constructor isn't run, so target and method are filled in by hand; both are
    // needed for an instance call.
    auto* callback = reinterpret_cast<CompletionCallback*>(torvic_object_new(TorvicClassOf<CompletionCallback>()));
    callback->m_target = reinterpret_cast<System::Object*>(torvic_object_new(TorvicClassOf<CompletionListener>()));
    callback->method = TorvicMethodOf<&CompletionListener::OnCompleted>();
    return callback;
}
} // namespace Managed::AsyncOperationTests
