#pragma once
// Trails behind particles or ribbons between them. In the particles mode every particle records
// the points of its path into its trail ring, and points expire a trail lifetime after they were
// stamped; in the ribbon mode nothing is recorded and the renderer joins the particles. The
// module's two runtime fields (the reset request and the trail clock) are written only by
// transfers on the main thread and by Update in the system's update job.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticlePlaybackState;
struct ParticleSystemMainSettings;

class TrailModule : public ParticleSystemModule
{
  public:
    // Trails behind each particle, or ribbons through the particles.
    static constexpr int32_t kTrailModeParticles = 0;
    static constexpr int32_t kTrailModeRibbon = 1;
    // The constants of a particle's point lifetime and of its ratio test.
    static constexpr uint32_t kLifetimeSalt = 0x34BBAB1Bu;
    static constexpr uint32_t kRatioSalt = 0x8ABFF360u;

    explicit TrailModule(MemLabelId label)
        : lifetime(label), colorOverLifetime(label), widthOverTrail(label), colorOverTrail(label)
    {
        ResetToDefaults();
    }
    static const char* GetTypeString() { return "TrailModule"; }

    // The defaults of a new component, the trail clock back to 0.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Expires the points of the particles from first to the end and records new ones, after the
    // trail clock advanced by dt.
    void Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state, ParticleStore& store,
                size_t first, float dt);

    // Whether the next update empties every trail first.
    bool IsResetRequested() const { return m_ResetRequested; }
    float GetTrailClock() const { return m_TrailClock; }

    int32_t mode = kTrailModeParticles;
    // Share of particles that record points.
    float ratio = 1.0f;
    // Point lifetime as a fraction of the particle's start lifetime.
    MinMaxCurve lifetime;
    float minVertexDistance = 0.2f;
    int32_t textureMode = 0;
    int32_t ribbonCount = 1;
    bool worldSpace = false;
    // False: a particle past its lifetime stays, at rest, until its trail is empty.
    bool dieWithParticles = true;
    bool sizeAffectsWidth = true;
    bool sizeAffectsLifetime = false;
    bool inheritParticleColor = true;
    bool generateLightingData = false;
    // Ribbons of sub-emitter particles are split by parent.
    bool splitSubEmitterRibbons = false;
    MinMaxGradient colorOverLifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverTrail;

  private:
    bool m_ResetRequested = false;
    float m_TrailClock = 0.0f;
};

template <typename TransferFunction> void TrailModule::Transfer(TransferFunction& transfer)
{
    using ParticleModuleTransferDetail::TransferValueThen;
    const int32_t modeBefore = mode;
    const bool worldSpaceBefore = worldSpace;
    ParticleSystemModule::Transfer(transfer);
    TransferValueThen(transfer, "mode", mode, kTrailModeParticles, kTrailModeRibbon);
    TransferUnitFloat(transfer, "ratio", ratio);
    ParticleModuleTransferDetail::TransferCurveThen(transfer, "lifetime", lifetime, ClampMinMaxCurveUnit);
    TransferNonNegativeFloat(transfer, "minVertexDistance", minVertexDistance);
    TransferValueThen(transfer, "textureMode", textureMode, 0, 3);
    TransferPositiveInt(transfer, "ribbonCount", ribbonCount);
    transfer.Transfer("worldSpace", worldSpace);
    transfer.Transfer("dieWithParticles", dieWithParticles);
    transfer.Transfer("sizeAffectsWidth", sizeAffectsWidth);
    transfer.Transfer("sizeAffectsLifetime", sizeAffectsLifetime);
    transfer.Transfer("inheritParticleColor", inheritParticleColor);
    transfer.Transfer("generateLightingData", generateLightingData);
    transfer.Transfer("splitSubEmitterRibbons", splitSubEmitterRibbons);
    transfer.Align();
    transfer.Transfer("colorOverLifetime", colorOverLifetime);
    TransferNonNegativeCurve(transfer, "widthOverTrail", widthOverTrail);
    transfer.Transfer("colorOverTrail", colorOverTrail);
    if (mode != modeBefore || worldSpace != worldSpaceBefore)
        m_ResetRequested = true;
}

class TrailModulePropertyBindings final : public ModulePropertyTable
{
  public:
    TrailModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};
