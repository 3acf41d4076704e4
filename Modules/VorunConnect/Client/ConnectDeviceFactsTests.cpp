#include "Modules/VorunConnect/Client/ConnectDeviceFacts.h"

#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
TEST(ConnectDeviceFactsTest, TheDetailsDescribeTheScreenAtItsCurrentSize)
{
    for (const auto& [width, height] : {std::pair{640u, 1136u}, std::pair{2048u, 1536u}})
    {
        UpdateScreenSizeAndOrientation(width, height, 1);
        DeviceDetails details;
        CollectDeviceDetails(details);
        EXPECT_EQ(details.screenWidth, width);
        EXPECT_EQ(details.screenHeight, height);
        // The host's model is in no density table.
        EXPECT_EQ(details.dpi, 0u);
    }
}
} // namespace
