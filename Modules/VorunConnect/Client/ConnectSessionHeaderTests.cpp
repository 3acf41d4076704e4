/*
 * Compares the whole JSON text of a header, first without and then with its optional fields, so
 * that key order and spacing are checked too.
 */
#include "Modules/VorunConnect/Client/ConnectSessionHeader.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConnectSessionHeaderTest, OptionalMembersAreWrittenOnlyWhenSet)
{
    ConnectSessionHeader header;
    header.appId = "local.0123";
    header.userId = "u";
    // This is 2^63 - 1, which a double cannot hold exactly; the digits come out right only if the
    // id is written as an integer.
    header.sessionId = 9223372036854775807u;
    header.platform = "iPhonePlayer";
    header.platformId = 8;
    header.sdkVersion = "u2018.1.6f1";
    EXPECT_EQ(std::string(header.ToJsonText().c_str()),
              R"({"appid":"local.0123","userid":"u","sessionid":9223372036854775807,"platform":"iPhonePlayer",)"
              R"("platformid":8,"sdk_ver":"u2018.1.6f1"})");
    header.debugDevice = true;
    header.localProjectId = "0123";
    header.buildGuid = "abcd";
    header.deviceId = "unknown";
    EXPECT_EQ(std::string(header.ToJsonText().c_str()),
              R"({"appid":"local.0123","userid":"u","sessionid":9223372036854775807,"platform":"iPhonePlayer",)"
              R"("platformid":8,"sdk_ver":"u2018.1.6f1","debug_device":true,"localprojectid":"0123",)"
              R"("build_guid":"abcd","deviceid":"unknown"})");
}
