/*
 * Keeps a list of quality levels and the index of the one in use, and passes the current level's
 * values on to textures, uploads, level of detail and camera culling. On load the stored list is
 * read or upgraded, clamped, combined with the player's saved choice and then applied, in that
 * order. Later code relies on the list being non-empty and the index lying inside it, which
 * CheckConsistency establishes. The upload and detail managers receive pushed values, while
 * culling asks for its values through a registered callback.
 */
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Misc/PlayerPrefs/PlayerPrefs.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <type_traits>

IMPLEMENT_OBJECT_CLASS_FULL(QualitySettings, GlobalGameManager, "QualitySettings", "", "Core",
                            QualitySettings::kClassID, kClassFlagsNone, TypeCallbacks{})

QualitySettings* GetQualitySettings() { return static_cast<QualitySettings*>(GetManagerFromContext(kQualitySettings)); }

QualitySettings* GetQualitySettingsIfExists() { return GetQualitySettings(); }

// The split points 1/15, 3/15 and 7/15 cut the range into parts of 1, 2, 4 and 8 fifteenths, so
// each cascade is twice as wide as the one before.
QualitySetting::QualitySetting() : name(kMemString), shadowCascade4Split(2.0f / 30.0f, 0.2f, 14.0f / 30.0f)
{
    name = "Very Low";
}

// Field order is the stream format of a level. The checked read matches by key instead, so a level
// from an old file keeps its prior value for a key that is absent.
template <typename TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("name", name);
    transfer.Align();
    transfer.Transfer("pixelLightCount", pixelLightCount);
    transfer.Transfer("shadows", shadows);
    transfer.Transfer("shadowResolution", shadowResolution);
    transfer.Transfer("shadowProjection", shadowProjection);
    transfer.Transfer("shadowCascades", shadowCascades);
    transfer.Transfer("shadowDistance", shadowDistance);
    transfer.Transfer("shadowNearPlaneOffset", shadowNearPlaneOffset);
    transfer.Transfer("shadowCascade2Split", shadowCascade2Split);
    transfer.Transfer("shadowCascade4Split", shadowCascade4Split);
    transfer.Transfer("shadowmaskMode", shadowmaskMode);
    transfer.Transfer("blendWeights", blendWeights);
    transfer.Transfer("textureQuality", textureQuality);
    transfer.Transfer("anisotropicTextures", anisotropicTextures);
    transfer.Transfer("antiAliasing", antiAliasing);
    transfer.Transfer("softParticles", softParticles);
    transfer.Transfer("softVegetation", softVegetation, 1);
    transfer.Transfer("realtimeReflectionProbes", realtimeReflectionProbes);
    transfer.Transfer("billboardsFaceCameraPosition", billboardsFaceCameraPosition);
    transfer.Align();
    transfer.Transfer("vSyncCount", vSyncCount);
    // Only the checked read knows a stored version, so the branch is compiled for that kind alone.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        // Version 1 stored a boolean wait for the vertical blank instead of the count.
        if (transfer.StoredVersionAtMost(1))
        {
            // Starts as false, so a version 1 level without the key ends with a count of 0. A
            // stored true gives 1.
            bool syncToVBL = false;
            transfer.Transfer("syncToVBL", syncToVBL);
            vSyncCount = syncToVBL ? 1 : 0;
        }
    }
    transfer.Transfer("lodBias", lodBias);
    transfer.Transfer("maximumLODLevel", maximumLODLevel);
    transfer.Transfer("particleRaycastBudget", particleRaycastBudget);
    transfer.Transfer("asyncUploadTimeSlice", asyncUploadTimeSlice);
    transfer.Transfer("asyncUploadBufferSize", asyncUploadBufferSize);
    transfer.Transfer("resolutionScalingFixedDPIFactor", resolutionScalingFixedDPIFactor);
    transfer.Align();
}

// Repairs values in place and never rejects a level. Fields without a line here, such as the
// upload settings, pass through unchanged.
void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = std::clamp(shadowCascades, 1, 4);
    // Just 1, 2 and 4 cascades remain possible, so 3 goes down to 2. The blend weights below
    // follow the same rule.
    if (shadowCascades == 3)
        shadowCascades = 2;
    // Rounds down to a supported sample count: 1 becomes 0, 3 becomes 2, 7 becomes 4 and 16
    // becomes 8.
    antiAliasing = antiAliasing <= 1 ? 0 : antiAliasing < 4 ? 2 : antiAliasing < 8 ? 4 : 8;
    shadowDistance = std::max(shadowDistance, 0.0f);
    shadowNearPlaneOffset = std::max(shadowNearPlaneOffset, 0.0f);
    blendWeights = std::clamp(blendWeights, 1, 4);
    if (blendWeights == 3)
        blendWeights = 2;
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 2);
    vSyncCount = std::clamp(vSyncCount, 0, 4);
    // The negated comparison also catches NaN, which would pass a plain test for less than 0.01.
    if (!(lodBias > 0.01f))
        lodBias = 0.01f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

// Files of version 4 or lower: the list (from version 4) or six named levels (up to version 3),
// then the default levels per platform, of which the mobile one becomes the current level.
// False for the current version, whose list the caller reads.
bool UpgradeStoredQualityLevels(QualitySettings& settings, TypeTreeCheckedRead& transfer)
{
    if (!transfer.StoredVersionAtMost(4))
        return false;
    dynamic_array<QualitySetting>& levels = settings.m_QualitySettings;
    if (transfer.StoredVersionAtMost(3))
    {
        static const char* const kStoredNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        // Filling in the defaults first means that a key missing from a stored level keeps the
        // default of the level at the same position.
        levels = QualitySettings::MakeDefaultLevels();
        for (size_t i = 0; i < 6; ++i)
            transfer.Transfer(kStoredNames[i], levels[i]);
        if (transfer.StoredVersionAtMost(2))
            for (QualitySetting& level : levels)
                level.shadowProjection = 0;
    }
    else
        transfer.Transfer("m_QualitySettings", levels);
    // These values stand when a key is absent, so a file without the mobile default selects level
    // 2.
    int32_t standalone = 3;
    int32_t mobile = 2;
    int32_t editor = 0;
    transfer.Transfer("m_DefaultStandaloneQuality", standalone);
    transfer.Transfer("m_DefaultMobileQuality", mobile);
    transfer.Transfer("m_EditorQuality", editor);
    // Replaces the index the caller has just read, which is why the caller must transfer
    // m_CurrentQuality before the upgrade.
    settings.m_CurrentQuality = mobile;
    // Reading the levels also read their stored names, so the present names are put back
    // afterwards: "Fastest" becomes "Very Low". The count alone decides, and a list of another
    // length keeps its names.
    if (levels.size() == 6)
    {
        const dynamic_array<QualitySetting> defaults = QualitySettings::MakeDefaultLevels();
        for (size_t i = 0; i < 6; ++i)
            levels[i].name = defaults[i].name;
    }
    return true;
}

template <typename TransferFunction>
void TransferQualitySettingsLayout(QualitySettings& settings, TransferFunction& transfer)
{
    transfer.SetVersion(5);
    // The levels hold numbers, flags and a name but no object references, so a remapping pass has
    // nothing to visit.
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.Transfer("m_CurrentQuality", settings.m_CurrentQuality);
        bool upgraded = false;
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
            upgraded = UpgradeStoredQualityLevels(settings, transfer);
        // Stays false for the other transfer kinds and for a checked read of version 5, which read
        // or write the list here. After an upgrade the list is already filled and must not be read
        // again.
        if (!upgraded)
            transfer.Transfer("m_QualitySettings", settings.m_QualitySettings);
        transfer.Align();
        transfer.Transfer("m_StrippedMaximumLODLevel", settings.m_StrippedMaximumLODLevel);
    }
}

IMPLEMENT_TRANSFER_FIELDS(QualitySettings, GlobalGameManager, TransferQualitySettingsLayout)

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_QualitySettings(label)
{
}

// Builds a fresh list each time, so callers may change it freely. Fields not set in the loop, such
// as shadowProjection and the cascade splits, keep what the QualitySetting constructor gave them.
dynamic_array<QualitySetting> QualitySettings::MakeDefaultLevels()
{
    dynamic_array<QualitySetting> levels(kMemDefault);
    levels.resize_initialized(6);
    static const char* const kNames[6] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    static const float kShadowDistance[6] = {15, 20, 20, 40, 70, 150};
    static const int32_t kBlendWeights[6] = {1, 2, 2, 2, 4, 4};
    static const float kLodBias[6] = {0.3f, 0.4f, 0.7f, 1.0f, 1.5f, 2.0f};
    static const int32_t kRaycastBudget[6] = {4, 16, 64, 256, 1024, 4096};
    for (int32_t i = 0; i < 6; ++i)
    {
        QualitySetting& level = levels[size_t(i)];
        level.name = kNames[i];
        // The six levels get 0, 0, 1, 2, 3 and 4 pixel lights. The max stops level 0 from getting
        // -1.
        level.pixelLightCount = std::max(i - 1, 0);
        level.shadows = i < 2 ? 0 : i == 2 ? 1 : 2;
        level.shadowResolution = i < 3 ? 0 : i == 3 ? 1 : 2;
        // Gives 1, 1, 1, 2, 2 and 4, values that CheckConsistency leaves alone.
        level.shadowCascades = i < 3 ? 1 : i < 5 ? 2 : 4;
        level.shadowDistance = kShadowDistance[i];
        level.shadowmaskMode = i >= 3 ? 1 : 0;
        level.blendWeights = kBlendWeights[i];
        level.textureQuality = i == 0 ? 1 : 0;
        level.anisotropicTextures = i < 2 ? 0 : i < 4 ? 1 : 2;
        level.antiAliasing = i >= 4 ? 2 : 0;
        level.vSyncCount = i >= 2 ? 1 : 0;
        level.softParticles = i >= 4;
        level.softVegetation = level.realtimeReflectionProbes = level.billboardsFaceCameraPosition = i >= 3;
        level.lodBias = kLodBias[i];
        level.particleRaycastBudget = kRaycastBudget[i];
    }
    return levels;
}

void QualitySettings::Reset()
{
    GlobalGameManager::Reset();
    m_QualitySettings = MakeDefaultLevels();
    // Index of the last of the six levels just created, "Ultra".
    m_CurrentQuality = 5;
}

void QualitySettings::CheckConsistency()
{
    // An empty list receives one copy of the "High" level. This must come before the clamp below,
    // whose upper bound would otherwise be -1 and lie under its lower bound.
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevels()[3]);
    for (QualitySetting& level : m_QualitySettings)
        level.CheckConsistency();
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, GetLevelCount() - 1);
}

void QualitySettings::OnCreatedOrLoaded(int32_t mode)
{
    GlobalGameManager::OnCreatedOrLoaded(mode);
    // The loader does not run the consistency check: stored levels are clamped here.
    CheckConsistency();
    // The index from the file serves as the fallback when the player has no saved choice.
    const int32_t preferred = PlayerPrefs::GetInt(EngineString("VorunGraphicsQuality"), m_CurrentQuality);
    // A saved choice may not fit this list: with three levels, a saved 5 becomes 2. The clamp must
    // come before ApplySettings, which uses the index to pick a level.
    m_CurrentQuality = std::clamp(preferred, 0, std::max(GetLevelCount() - 1, 0));
    ApplySettings(-1, false);
}

// Changes the current level alone, and negative distances become 0. Nothing needs to be pushed,
// because camera culling reads the distance from the level when it asks.
void QualitySettings::SetShadowDistance(float distance)
{
    m_QualitySettings[size_t(m_CurrentQuality)].shadowDistance = std::max(distance, 0.0f);
}

// Pushes just the upload settings of the current level. It does nothing while the settings, the
// manager or the levels are missing, so it may be called before all of them exist.
void ApplyAsyncUploadSettings()
{
    QualitySettings* settings = GetQualitySettingsIfExists();
    AsyncUploadManager* manager = GetAsyncUploadManager();
    if (settings == nullptr || manager == nullptr || settings->GetLevels().empty())
        return;
    const QualitySetting& current = settings->GetCurrent();
    manager->ApplySettings(current.asyncUploadTimeSlice, current.asyncUploadBufferSize);
}

void QualitySettings::ApplySettings(int32_t previous, bool applyExpensiveChanges)
{
    // Has to precede GetCurrent, which needs a level to return.
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& current = GetCurrent();
    Texture::SetAnisotropicFilteringMode(current.anisotropicTextures, false);
    Texture::SetMasterTextureLimit(current.textureQuality, true);
    if (AsyncUploadManager* uploads = GetAsyncUploadManager())
        uploads->ApplySettings(current.asyncUploadTimeSlice, current.asyncUploadBufferSize);
    // With a level maximum of 0 and a stripped maximum of 2, the manager gets 2 while playing and
    // 0 otherwise.
    if (LODGroupManager* lodManager = GetLODGroupManager())
    {
        lodManager->SetLODBias(current.lodBias);
        // Levels stripped from the build are never shown while playing.
        lodManager->SetMaximumLODLevel(IsWorldPlaying() ? std::max(current.maximumLODLevel, m_StrippedMaximumLODLevel)
                                                        : current.maximumLODLevel);
    }
}

namespace
{
// Camera culling sits below the quality settings: the current level answers what it asks.
bool AnswerCameraCullingQuality(CameraCullingQuality& out)
{
    // Without settings the result is false and the output is left untouched, so the caller must
    // check the result before using the values.
    QualitySettings* settings = GetQualitySettingsIfExists();
    if (settings == nullptr)
        return false;
    const QualitySetting& level = settings->GetCurrent();
    out.shadows = level.shadows;
    out.shadowDistance = level.shadowDistance;
    out.shadowProjection = level.shadowProjection;
    out.shadowmaskMode = level.shadowmaskMode;
    return true;
}

// Installs the callback at runtime initialisation and removes it at cleanup, so culling does not
// call into the quality settings after that.
RegisterRuntimeInitializeAndCleanup
    g_CameraCullingQuality([](void*) { SetCameraCullingQualityQuery(AnswerCameraCullingQuality); },
                           [](void*) { SetCameraCullingQualityQuery(nullptr); });
} // namespace
