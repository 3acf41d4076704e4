// Test entry point shared by every test executable: the tests run inside a started runtime, with
// the arguments left after GoogleTest has taken its own as the engine's command line.
#include "Classes/Fonts/SystemFonts.h"
#include "Classes/Services/DeviceQueries.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // Every temporary folder a test makes goes inside this one, removed when the tests end: a
    // death-test child or a test that ends with _Exit skips its own clean-up.
    const ScopedTemporaryDirectory scratch;
    if (!scratch.Path().empty())
        setenv("TMPDIR", scratch.Path().c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    ParseCommandLineFlags(argc, argv);
    // The shell's answers, as the application installs them at launch.
    InstallDeviceQuerySource();
    InstallSystemFontSource();
    RuntimeInitialize();
    const int result = RUN_ALL_TESTS();
    RuntimeCleanup();
    return result;
}
