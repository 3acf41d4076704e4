/*
 * Keeps the kit's 3D listener in step with a game object's transform and moves that object's
 * script filters into the listener effects. Joining the manager seeds the last position, registers
 * the listener, attaches the filters and sends the first attributes. After that Update and
 * FixedUpdate both run, but the velocity mode lets just one of them refresh. Each refresh derives
 * velocity from the position the previous one stored, so refreshing from both would split the
 * movement between two different time steps.
 */
#include "Modules/Audio/Public/AudioListener.h"

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kAudioListenerSource = "Modules/Audio/Public/AudioListener";
} // namespace

IMPLEMENT_OBJECT_CLASS(AudioListener, AudioBehaviour, "Audio", AudioListener::kClassID, kClassFlagsNone)

AudioListener::AudioListener(MemLabelId label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_ListenerMatrix(Matrix4x4f::identity)
{
}

void AudioListener::Reset()
{
    AudioBehaviour::Reset();
    m_ExtensionProperties.ClearAll();
}

void AudioListener::DecideVelocityUpdateMode()
{
    // The first update of either kind decides, and later ones keep that choice because the mode is
    // then no longer undecided.
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = IsMovedByPhysics(*this) ? kVelocityFixed : kVelocityDynamic;
}

void AudioListener::Update()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityDynamic)
        Refresh3DAttributes();
}

void AudioListener::FixedUpdate()
{
    DecideVelocityUpdateMode();
    if (m_VelocityUpdateMode == kVelocityFixed)
        Refresh3DAttributes();
}

void AudioListener::Refresh3DAttributes()
{
    Transform* transform = GetAudioComponentTransform(*this);
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // Stored before the manager call below, which carries position, velocity and directions but no
    // matrix.
    m_ListenerMatrix = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManagerIfExists();
    // Needs the old m_LastPosition, which is therefore overwritten last. Moving 2 units in a 0.02
    // s step gives 2 * 50 = 100 units per second; without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f);
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1)));
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0, 1, 0)));
    const FMOD_VECTOR kitPosition = ToFMODVector(position), kitVelocity = ToFMODVector(m_Velocity);
    const FMOD_VECTOR kitForward = ToFMODVector(forward), kitUp = ToFMODVector(up);
    manager->SetListenerAttributes(kitPosition, kitVelocity, kitForward, kitUp);
    m_LastPosition = position;
}

void AudioListener::AddToManager()
{
    // With the starting place as last position, the refresh below computes zero velocity instead
    // of a jump from the origin or from where the listener was last enabled.
    if (Transform* transform = GetAudioComponentTransform(*this))
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this);
    ApplyFilters();
    Refresh3DAttributes();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    ForEachScriptBehaviour(
        *this,
        [&](MonoBehaviour& behaviour)
        {
            // Asked for first because this call may create the DSP; behaviours that end up without
            // a DSP or a filter are passed over.
            FMOD::DSP* dsp = behaviour.GetOrCreateAudioFilterDSP();
            AudioCustomFilter* filter = behaviour.GetAudioCustomFilter();
            if (dsp == nullptr || filter == nullptr)
                return;
            // A filter serves one owner at a time, so one already bound to a source stays there
            // and the loop goes on with the next behaviour.
            if (filter->GetSource() != nullptr)
            {
                WarningStringObject(
                    "GameObject has both an AudioSource and an AudioListener attached. While built-in "
                    "filters like lowpass are instantiated separately, the custom script DSP filter "
                    "components may only be used by either the AudioSource or AudioListener at a time. In "
                    "this case it was attached to the AudioSource firstly, so it remains connected to "
                    "that.",
                    GetInstanceID());
                return;
            }
            filter->SetListener(this);
            // Taken out of its present place in the DSP network before it is added to the group,
            // so applying the filters again moves a DSP rather than connecting it twice.
            VORUN_FMOD_CHECK(kAudioListenerSource, dsp->remove(), "dsp->remove()");
            VORUN_FMOD_CHECK(kAudioListenerSource, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr),
                             "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
        });
}

void AudioListener::ReleaseFilters()
{
    ForEachScriptBehaviour(*this,
                           [](MonoBehaviour& behaviour)
                           {
                               // Uses the plain getter, so no DSP is created just to be released.
                               if (AudioCustomFilter* filter = behaviour.GetAudioCustomFilter())
                                   filter->Cleanup();
                           });
}
