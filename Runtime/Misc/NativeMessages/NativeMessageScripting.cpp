/*
 * Turns a message's argument into a managed value by calling the functions of the installed
 * bridge. The public conversion checks the thread and the nesting depth, then a switch on the type
 * picks the bridge call. Array elements go back through the public conversion, so each level of
 * arrays is counted.
 */
#include "Runtime/Misc/NativeMessages/NativeMessageScripting.h"

#include "Runtime/Misc/NativeMessages/NativeMessageQueue.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <atomic>

namespace
{
constexpr int32_t kMaximumArgumentNesting = 10;

// The release store pairs with the acquire load: a thread that reads the pointer also sees the
// table contents written before it was installed.
std::atomic<const NativeMessageScriptingBridge*> g_Bridge{nullptr};
// Process-wide, like the conversion itself: only the main thread converts.
int32_t g_ArgumentNesting = 0;

ScriptingObjectPtr ConvertNested(const NativeMessageArgument& argument, const NativeMessageScriptingBridge& bridge)
{
    switch (argument.type)
    {
    case NativeMessageArgument::kTypeInteger: return bridge.boxInt32(argument.integer);
    case NativeMessageArgument::kTypeFloat: return bridge.boxSingle(argument.single);
    case NativeMessageArgument::kTypeString: return bridge.newString(argument.string.c_str(), argument.string.length);
    case NativeMessageArgument::kTypeArray:
    {
        ScriptingObjectPtr array = bridge.newObjectArray(argument.arrayCount);
        for (int32_t i = 0; i < argument.arrayCount; ++i)
            bridge.setArrayElement(array, i, ConvertNativeMessageArgument(argument.array[i], bridge));
        return array;
    }
    default: return nullptr;
    }
}
} // namespace

void SetNativeMessageScriptingBridge(const NativeMessageScriptingBridge* bridge)
{
    VORUN_ASSERT_MAIN_THREAD();
    g_Bridge.store(bridge, std::memory_order_release);
}

const NativeMessageScriptingBridge* GetNativeMessageScriptingBridge()
{
    return g_Bridge.load(std::memory_order_acquire);
}

ScriptingObjectPtr ConvertNativeMessageArgument(const NativeMessageArgument& argument,
                                                const NativeMessageScriptingBridge& bridge)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Depths 0 to 9 convert. An eleventh level finds the counter at 10 and gives null, so the
    // tenth array holds null there.
    if (g_ArgumentNesting >= kMaximumArgumentNesting)
        return nullptr;
    ++g_ArgumentNesting;
    ScriptingObjectPtr result = ConvertNested(argument, bridge);
    // Restores the depth, so that siblings in an array start from the same count.
    --g_ArgumentNesting;
    return result;
}
