#pragma once
// The GI runtime's view of the loaded scenes: the current lightmap settings' scene mapping and GI
// settings, the scenes' GI folders, the current light probes (which read realtime coefficients
// from a double buffer this adapter fills) and the registered lights. Main thread.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <vector>

class LightmapSettings;
class LightProbes;

// The path a scene's GI data is found under: the build settings' path at the scene's build index,
// else the path an asset bundle maps the scene to, else the scene's own; empty without the scene.
std::string GetScenePathForGI(int32_t sceneHandle);

class GIRuntimeSceneAdapter final : public IGIRuntimeScene
{
  public:
    GIRuntimeSceneAdapter();
    ~GIRuntimeSceneAdapter() override;
    GIRuntimeSceneAdapter(const GIRuntimeSceneAdapter&) = delete;
    GIRuntimeSceneAdapter& operator=(const GIRuntimeSceneAdapter&) = delete;

    std::string GetSceneGIFolder(int32_t sceneHandle) override;
    std::vector<Hash128> GetRadiosityHashes(int32_t sceneHandle) override;
    std::vector<Hash128> GetProbeSetHashes() override;
    void GetSettingsHashes(LightmapSettings& settings, std::vector<Hash128>& systems,
                           std::vector<Hash128>& probeSets) override;
    bool FindPlacement(const Hash128& inputSystemHash, GISystemPlacement& placement) override;
    bool FindRendererInputSystemHash(int32_t rendererInstanceID, Hash128& inputSystemHash) override;
    bool FindRendererHashes(Renderer& renderer, RendererHashes& hashes) override;
    std::vector<SystemHashes> GetAtlasFirstSystems() override;
    void SetRealtimeLightmapTextureIDs(const std::vector<std::array<int32_t, 3>>& ids) override;
    void GetGIScales(float& bounceScale, float& indirectOutputScale, float& temporalCoherenceThreshold) override;
    int32_t GetLightmapsMode() override;
    int32_t GetRealtimeGICPUUsage() override;

    std::vector<Hash128> GetLightProbeSets() override;
    int32_t FindProbeSetOffset(const Hash128& probeSetHash) override;
    int32_t GetLightProbeCount() override;
    void SetRealtimeCoefficients(const float* coefficients, int32_t probeCount) override;

    void CollectRealtimeGILights(std::vector<GILightDescription>& lights) override;
    bool IsRealtimeGIEnabled() override;
    Hash128 HashGIEnvironment() override;
    bool CaptureGIEnvironment(int32_t faceSize, float* texels) override;
    void LightProbesUpdated() override;

    bool GetSystemMetaObjects(const Hash128& inputSystemHash, std::vector<GIMetaObject>& objects) override;
    bool RenderGIAlbedo(const GIMetaRequest& request, uint8_t* destination) override;
    bool RenderGIEmission(const GIMetaRequest& request, uint16_t* destination) override;

  private:
    // Copies the runtime's buffer into the array no render job reads and hands it to the light
    // probes, which wait for the jobs reading the other one.
    void PublishCoefficients();

    const float* m_Source = nullptr;
    int32_t m_SourceProbeCount = 0;
    LightProbes* m_Attached = nullptr;
    dynamic_array<SphericalHarmonicsL2> m_Coefficients[2];
    int32_t m_Published = 0;
};
