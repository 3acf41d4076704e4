// Test entry point shared by every test executable: the tests run inside a started runtime, with
// the arguments left after GoogleTest has taken its own as the engine's command line.
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    ParseCommandLineFlags(argc, argv);
    RuntimeInitialize();
    const int result = RUN_ALL_TESTS();
    RuntimeCleanup();
    return result;
}
