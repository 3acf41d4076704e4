#pragma once
// The light component. Its values live in a shared, reference-counted SharedLightData that
// render and shadow jobs may hold; every change first makes the component the record's sole
// owner (copy on write). Registered with the light registry while enabled and active; feeds its
// halo to the halo list. Main thread.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Utilities/ListElement.h"

class Transform;

class Light : public Behaviour, public ListElement
{
    DECLARE_OBJECT_CLASS(Light)
  public:
    static constexpr PersistentTypeID kClassID = 108;
    // The animation module's binding kind of the light's properties.
    static constexpr int32_t kAnimationBindingKind = 25;

    Light(MemLabelId label, ObjectCreationMode mode);
    ~Light() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The shared record, for readers; writers go through the setters.
    const SharedLightData& GetLightData() const { return *m_LightData; }
    // The record with an extra reference for a job, which releases it when done.
    SharedLightData* AcquireLightData() const
    {
        m_LightData->Retain();
        return m_LightData;
    }
    // Sole ownership of the record, copying it when others hold it; returns it for writing.
    SharedLightData& MakeDataUnique();

    void SetColor(const ColorRGBAf& color);
    void SetColorTemperature(float temperature);
    // A negative intensity is stored as 0.
    void SetIntensity(float intensity);
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookieSize(float size);
    void SetDrawHalo(bool drawHalo);
    void SetDirty();
    void Precompute();
    bool UpdateTransform();
    void EnsureTransformUpToDate();
    void UpdateHalo();
    void UpdateFlare();

    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    static void InitializeClass();
    static void CleanupClass();

    InstanceID m_Flare = kInstanceIDNone;

  private:
    void SetTransformFromGameObject();
    void RemoveHalo();
    template <typename TransferFunction> friend void TransferLightLayout(Light& light, TransferFunction& transfer);

    SharedLightData* m_LightData;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
};

void RegisterLightClass(class TypeRegistry& registry);
