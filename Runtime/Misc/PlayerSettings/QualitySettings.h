#pragma once
// The project's quality levels and the index of the current one (manager-context slot 11), loaded
// from the global game managers file. When loaded it takes the current level from the
// "VorunGraphicsQuality" player preference and applies
// the level's texture settings. Main thread.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <type_traits>

struct QualitySetting
{
    QualitySetting();
    // The name string moves as raw memory; the rest are plain values.
    using is_trivially_relocatable = std::true_type;

    EngineString name;
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split;
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    // The clamps every loaded level goes through.
    void CheckConsistency();
};

class TypeTreeCheckedRead;

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings)
  public:
    static constexpr PersistentTypeID kClassID = 47;

    QualitySettings(MemLabelId label, ObjectCreationMode mode);
    ~QualitySettings() override = default;
    DECLARE_TRANSFER_FIELDS();

    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
    static dynamic_array<QualitySetting> MakeDefaultLevels();
    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    int32_t GetLevelCount() const { return int32_t(m_QualitySettings.size()); }
    const dynamic_array<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    dynamic_array<QualitySetting>& GetLevelsForWrite() { return m_QualitySettings; }
    void SetCurrentIndexNoApply(int32_t index) { m_CurrentQuality = index; }
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    void SetShadowDistance(float distance);
    // LOD levels below this one are absent from the build.
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }
    // Pushes the current level's texture settings to the textures and its LOD bias and maximum
    // LOD level to the LOD group manager.
    void ApplySettings(int32_t previous, bool applyExpensiveChanges);

  private:
    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;

    template <typename TransferFunction> friend void TransferQualitySettingsLayout(QualitySettings&, TransferFunction&);
    friend bool UpgradeStoredQualityLevels(QualitySettings& settings, TypeTreeCheckedRead& transfer);
};

QualitySettings* GetQualitySettings();
QualitySettings* GetQualitySettingsIfExists();
// Hands the current level's upload time slice and buffer size to the texture upload manager.
void ApplyAsyncUploadSettings();
