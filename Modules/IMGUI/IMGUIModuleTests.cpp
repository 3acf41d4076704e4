// The module's load and unload: the published interface, the eight display states and the
// reload flag that the domain's unload sets and the next assembly load clears.
#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/State/DisplayGUIState.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace
{
TEST(IMGUIModule, LoadingPublishesTheStatesAndAReloadStopsTheGUI)
{
    EXPECT_EQ(GetIIMGUI(), nullptr);
    EXPECT_EQ(GetCurrentDisplayGUIState(), nullptr);
    LoadIMGUIModule();
    ASSERT_NE(GetIIMGUI(), nullptr);
    EXPECT_EQ(GetCurrentDisplayGUIState(), GetDisplayGUIState(0)) << "display 0 outside a dispatch";
    EXPECT_EQ(GetDisplayGUIState(7)->displayIndex, 7);
    EXPECT_EQ(GetDisplayGUIState(8), nullptr);
    EXPECT_EQ(&GetDisplayGUIState(3)->shared, &GetDisplayGUIState(0)->shared);

    GUISharedState& shared = GetDisplayGUIState(0)->shared;
    GlobalCallbacks::Get().beforeDomainUnload.Invoke();
    EXPECT_TRUE(shared.reloadInProgress);
    int32_t unused = 0;
    EXPECT_FALSE(GetIIMGUI()->CallOnGUI(0, &unused, 1, 0, nullptr, 0)) << "nothing runs";
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Invoke();
    EXPECT_FALSE(shared.reloadInProgress);

    UnloadIMGUIModule();
    EXPECT_EQ(GetIIMGUI(), nullptr);
}
} // namespace
