#pragma once
// The ear of the 3D audio: while enabled and active it is in the audio manager's listener list,
// hands its transform to the kit's listener each frame (or each fixed step when its game object
// moves by physics) and routes its game object's script filters into the listener effects.
// Main thread.
#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener)
  public:
    static constexpr PersistentTypeID kClassID = 81;

    enum VelocityUpdateMode : int32_t
    {
        kVelocityUndecided = 0,
        kVelocityFixed = 1,
        kVelocityDynamic = 2,
    };

    AudioListener(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Puts the game object's script filters at the head of "FX_IgnoreVol".
    void ApplyFilters();
    // Each script filter of the game object releases its DSP.
    void ReleaseFilters();

    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetListenerMatrix() const { return m_ListenerMatrix; }

    // The managed API's extension properties.
    AudioExtensionProperties& GetExtensionProperties() { return m_ExtensionProperties; }
    const AudioExtensionProperties& GetExtensionProperties() const { return m_ExtensionProperties; }

  private:
    void DecideVelocityUpdateMode();
    void Refresh3DAttributes();

    Vector3f m_LastPosition = Vector3f::zero;
    Vector3f m_Velocity = Vector3f::zero;
    int32_t m_VelocityUpdateMode = kVelocityUndecided;
    Matrix4x4f m_ListenerMatrix;
    AudioExtensionProperties m_ExtensionProperties;
};
