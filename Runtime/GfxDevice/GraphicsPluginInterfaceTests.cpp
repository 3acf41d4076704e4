/*
 * Exercises the plug-in interface table through its function pointers, the way a native plug-in
 * would reach it. The tests work on process-wide state: the registry, the recorded renderer code,
 * the registered callbacks and one shared list of heard events. Tests that listen therefore clear
 * the list first and unregister their callbacks at the end. The check of event ids runs in a child
 * process, so its reservations do not affect the parent.
 */
#include "Runtime/GfxDevice/GraphicsPluginInterface.h"

#include "Runtime/GfxDevice/NativePluginEvents.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// A function-local static gives the plain function callbacks, which carry no user data, a common
// place to record into.
std::vector<int32_t>& Heard()
{
    static std::vector<int32_t> s_Heard;
    return s_Heard;
}
void Listen(int32_t eventType) { Heard().push_back(eventType); }

TEST(GraphicsPluginInterface, IsAddedUnderItsIdAndReportsTheRenderer)
{
    AddGraphicsPluginInterface();
    const auto* table = static_cast<const GraphicsPluginInterface*>(
        GetPluginInterfaceRegistry().LookUpInterfaceByHalves(0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull));
    ASSERT_EQ(table, &GetGraphicsPluginInterface());
    // The expected 4 holds only while no event 0 has recorded another renderer code in this
    // process.
    EXPECT_EQ(table->GetRendererCode(), 4);

    Heard().clear();
    table->AddDeviceEventCallback(&Listen);
    DispatchGfxDeviceEvent(16, 0);
    EXPECT_EQ(table->GetRendererCode(), 16);
    table->RemoveDeviceEventCallback(&Listen);
    // Removing a callback that is already gone must be harmless. Event 1 then goes unheard, which
    // leaves only the 0 in the list.
    table->RemoveDeviceEventCallback(&Listen);
    DispatchGfxDeviceEvent(16, 1);
    EXPECT_EQ(Heard(), std::vector<int32_t>{0});
}

// The offset of 100 tells the two kinds of listener apart: event 1 is heard as 1 by the callback
// and as 101 by the plug-in.
void PluginHandler(int32_t eventType) { Heard().push_back(100 + eventType); }

TEST(GraphicsPluginInterface, LoadedPluginsHearDeviceEventsAfterTheCallbacks)
{
    const GraphicsPluginInterface& table = GetGraphicsPluginInterface();
    Heard().clear();
    table.AddDeviceEventCallback(&Listen);
    AddNativePluginEventHandler(&PluginHandler);
    DispatchGfxDeviceEvent(16, 0);
    DispatchGfxDeviceEvent(16, 1);
    RemoveNativePluginEventHandler(&PluginHandler);
    table.RemoveDeviceEventCallback(&Listen);
    EXPECT_EQ(Heard(), (std::vector<int32_t>{0, 100, 1, 101}));
}

TEST(GraphicsPluginInterfaceDeathTest, EventIdsAreReservedFromNine)
{
    // The threadsafe style runs the child as a fresh execution of the test binary, so ids reserved
    // by the parent do not count. The exit code carries the result back.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const GraphicsPluginInterface& table = GetGraphicsPluginInterface();
            const int32_t first = table.ReserveEventIds(2);
            const int32_t second = table.ReserveEventIds(2);
            std::exit(first == 11 && second == 13 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Each N yields a separate function, so the table sees 129 different callbacks.
template <int N> void Numbered(int32_t) {}

template <int... N> void RegisterAll(const GraphicsPluginInterface& table, std::integer_sequence<int, N...>)
{
    (table.AddDeviceEventCallback(&Numbered<N>), ...);
}

template <int... N> void RemoveAll(const GraphicsPluginInterface& table, std::integer_sequence<int, N...>)
{
    (table.RemoveDeviceEventCallback(&Numbered<N>), ...);
}

TEST(GraphicsPluginInterface, The129thCallbackIsRefused)
{
    const GraphicsPluginInterface& table = GetGraphicsPluginInterface();
    LogCapture log;
    RegisterAll(table, std::make_integer_sequence<int, 129>());
    EXPECT_EQ(log.CountMessage("Callback registration failed. Increase kMaxCallback."), 1u);
    // This also removes the callback that was refused, which the table has to tolerate.
    RemoveAll(table, std::make_integer_sequence<int, 129>());
}
} // namespace
