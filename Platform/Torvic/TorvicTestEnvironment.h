#pragma once
// For test executables whose tests start the managed runtime: once every test has run, stops the
// runtime's own thread, before the test entry point shuts the memory manager down under it.
// Register it once per executable with testing::AddGlobalTestEnvironment.
#include "Platform/Torvic/TorvicApi.h"

#include <gtest/gtest.h>

class TorvicTestEnvironment final : public testing::Environment
{
  public:
    void TearDown() override { torvic_shutdown(); }
};
