#pragma once
// Test-only: the binding fixture's script manager loaded again with the GUI's assembly, as in a
// project whose scripts use the GUI, and the immediate-mode GUI module loaded. Main thread.
#include "Runtime/Export/BindingTestFixture.h"

#include <cstdint>

class GUIBindingTest : public BindingTest
{
  protected:
    void SetUp() override;
    // Releases the master event, which nothing finalises before the process ends.
    void TearDown() override;
    // A mouse event of the type at the point, dispatched to the GUI scripts; its type afterwards
    // (kUsed when a control took it).
    static int32_t Send(int32_t type, float x, float y);
};
