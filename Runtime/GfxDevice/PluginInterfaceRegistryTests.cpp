/*
 * Runs the registry through its public table against the store created at start-up, mixing both
 * forms of each call to show that they reach the same entries.
 */
#include "Runtime/GfxDevice/PluginInterfaceRegistry.h"

#include <gtest/gtest.h>

namespace
{
TEST(PluginInterfaceRegistry, InterfacesAreFoundByTheirWholeIdAndTheFirstAdditionStays)
{
    const PluginInterfaceRegistry& registry = GetPluginInterfaceRegistry();
    int first = 0;
    int second = 0;
    int third = 0;
    const PluginInterfaceID id{0x1111222233334444ull, 0x5555666677778888ull};
    // Expects that nothing has added this id before; the table offers no removal.
    EXPECT_EQ(registry.LookUpInterface(&id), nullptr);

    registry.AddInterface(&id, &first);
    registry.AddInterfaceByHalves(id.first, id.second, &second);
    EXPECT_EQ(registry.LookUpInterface(&id), &first);
    EXPECT_EQ(registry.LookUpInterfaceByHalves(id.first, id.second), &first);

    // Only the second word differs; then only the first word, which is smaller.
    registry.AddInterfaceByHalves(id.first, id.second + 1, &second);
    // The largest second word with a smaller first word must still be an entry of its own, as
    // neither word alone decides a match.
    registry.AddInterfaceByHalves(id.first - 1, ~0ull, &third);
    EXPECT_EQ(registry.LookUpInterfaceByHalves(id.first, id.second + 1), &second);
    EXPECT_EQ(registry.LookUpInterfaceByHalves(id.first - 1, ~0ull), &third);
    EXPECT_EQ(registry.LookUpInterface(&id), &first);
    EXPECT_EQ(registry.LookUpInterfaceByHalves(id.first, id.second + 2), nullptr);
    EXPECT_EQ(registry.LookUpInterface(nullptr), nullptr);
}
} // namespace
