// Edits an input field from fuzzed key events, stored texts, selections, pastes and on-screen
// keyboard texts and states, under fuzzed content kinds, filters, line modes and limits, on real
// objects: the managed runtime with the UI assemblies and a script manager, and per input a new
// game object with the field as a script. The platform code, the copy buffer and the keyboard are
// stand-ins (`UIInputFieldStandIns.h`); the input format and the checks are those of
// `UIInputFieldFuzzSeed.h`: both selection ends within the text, never longer than the limit, the
// filter's rule for what it kept, no lone surrogate from a cut. Any managed error is a fault.
#include "Fuzz/FuzzCheck.h"
#include "Managed/UI/TestSupport/UIInputFieldFuzzSeed.h"
#include "Managed/UI/TestSupport/UIManagedWorld.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
namespace Api = Managed::VorunEngine;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

void ReportManagedError(const TorvicManagedException& e)
{
    auto* exception = reinterpret_cast<Managed::System::Exception*>(e.GetObject());
    std::fprintf(stderr, "managed error: %s: %s\n", ScriptingClassGetName(ScriptingObjectGetClass(e.GetObject())),
                 exception->_message != nullptr ? ScriptingStringToCore(exception->_message).c_str() : "");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(DiscardConsoleOutput);
    RuntimeInitialize();
    FUZZ_CHECK(StartManagedUIWorld());
    Managed::InputFieldStandIns::Install();
    std::atexit([] { StopManagedUIWorld(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UIObjectMaker made;
    GameObject& node = made.Node("field", nullptr);
    auto* field = made.Script<Api::UI::InputField>(node);
    const char* fault = nullptr;
    try
    {
        fault = Managed::InputFieldFuzz::Run(field, data, size);
    }
    catch (const TorvicManagedException& e)
    {
        ReportManagedError(e);
        FUZZ_CHECK(false);
    }
    if (fault != nullptr)
        std::fprintf(stderr, "broken rule: %s\n", fault);
    FUZZ_CHECK(fault == nullptr);
    GetGUIEventManager().ClearEvents();
    // The event's record goes with its finaliser, which may run after the process set-up ends.
    field->eventScratch->Finalize();
    return 0;
}
