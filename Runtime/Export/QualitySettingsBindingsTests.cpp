/*
 * Checks that the count a script reads follows both the installed settings object and its current
 * level. The test first installs none, then one whose levels 1 and 2 have edited counts, and takes
 * it out again at the end so that the context keeps no pointer to it.
 */
#include "Managed/EngineApi/core/CoreModuleQualitySettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"

#include <gtest/gtest.h>

namespace
{
using QualitySettingsBindingsTest = BindingTest;

// Through the core module's class, as scripts read it.
TEST_F(QualitySettingsBindingsTest, ScriptsReadTheCurrentLevelsVerticalSyncCount)
{
    const auto vSyncCount = &Managed::VorunEngine::QualitySettings::get_vSyncCount;
    SetManagerPtrInContext(kQualitySettings, nullptr);
    EXPECT_EQ(vSyncCount(), 0) << "before the managers are loaded";

    QualitySettings& settings = Make<QualitySettings>();
    settings.GetLevelsForWrite() = QualitySettings::MakeDefaultLevels();
    settings.GetLevelsForWrite()[1].vSyncCount = 2;
    settings.GetLevelsForWrite()[2].vSyncCount = 1;
    SetManagerPtrInContext(kQualitySettings, &settings);
    // Level 1 must give 2 and level 2 must give 1; level 0, read last, keeps its default count.
    for (const int32_t level : {1, 2, 0})
    {
        settings.SetCurrentIndexNoApply(level);
        EXPECT_EQ(vSyncCount(), settings.GetLevels()[size_t(level)].vSyncCount) << level;
    }
    SetManagerPtrInContext(kQualitySettings, nullptr);
}
} // namespace
