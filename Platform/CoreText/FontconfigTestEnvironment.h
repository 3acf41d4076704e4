#pragma once
// For test executables that match fonts: once every test has run, releases fontconfig's
// configuration and caches, which it otherwise keeps until the process ends (and the leak
// checker reports). Register it once per executable with testing::AddGlobalTestEnvironment.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

class FontconfigTestEnvironment final : public testing::Environment
{
  public:
    void TearDown() override { FcFini(); }
};
