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
constexpr const char* kSource = "Modules/Audio/Public/AudioListener";

Transform* TransformOf(const Vorun::Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Physics moves the game object when it or an ancestor has a rigid body.
bool MovedByPhysics(const Vorun::Component& component)
{
    const RuntimeType* rigidbody = GetTypeRegistry().FindTypeByName("Rigidbody", false);
    if (rigidbody == nullptr)
        return false;
    for (Transform* transform = TransformOf(component); transform != nullptr; transform = transform->GetParent())
        if (const GameObject* gameObject = transform->GetGameObjectPtr();
            gameObject != nullptr && GameObject::QueryComponentByType(*gameObject, rigidbody) != nullptr)
            return true;
    return false;
}

template <typename Visit> void ForEachScript(const Vorun::Component& component, Visit visit)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vorun::Component& other = gameObject->GetComponentAtIndex(i);
        if (other.Is(MonoBehaviour::GetClassType()))
            visit(static_cast<MonoBehaviour&>(other));
    }
}

FMOD_VECTOR ToKit(const Vector3f& v) { return {v.x, v.y, v.z}; }
} // namespace

IMPLEMENT_OBJECT_CLASS(AudioListener, AudioBehaviour, "Audio", AudioListener::kClassID, kClassFlagsNone)

AudioListener::AudioListener(MemLabelId label) : AudioBehaviour(label), m_ListenerMatrix(Matrix4x4f::identity) {}

void AudioListener::Reset()
{
    AudioBehaviour::Reset();
    m_ExtensionProperties.clear();
}

void AudioListener::DecideVelocityUpdateMode()
{
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = MovedByPhysics(*this) ? kVelocityFixed : kVelocityDynamic;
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
    Transform* transform = TransformOf(*this);
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_ListenerMatrix = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManagerIfExists();
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f);
    const Vector3f forward = NormalizeSafe(transform->TransformDirection(Vector3f(0, 0, 1)));
    const Vector3f up = NormalizeSafe(transform->TransformDirection(Vector3f(0, 1, 0)));
    const FMOD_VECTOR kitPosition = ToKit(position), kitVelocity = ToKit(m_Velocity);
    const FMOD_VECTOR kitForward = ToKit(forward), kitUp = ToKit(up);
    manager->SetListenerAttributes(kitPosition, kitVelocity, kitForward, kitUp);
    m_LastPosition = position;
}

void AudioListener::AddToManager()
{
    if (Transform* transform = TransformOf(*this))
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
    ForEachScript(*this,
                  [&](MonoBehaviour& behaviour)
                  {
                      FMOD::DSP* dsp = behaviour.GetOrCreateAudioFilterDSP();
                      AudioCustomFilter* filter = behaviour.GetAudioCustomFilter();
                      if (dsp == nullptr || filter == nullptr)
                          return;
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
                      VORUN_FMOD_CHECK(kSource, dsp->remove(), "dsp->remove()");
                      VORUN_FMOD_CHECK(kSource, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr),
                                       "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
                  });
}

void AudioListener::ReleaseFilters()
{
    ForEachScript(*this,
                  [](MonoBehaviour& behaviour)
                  {
                      if (AudioCustomFilter* filter = behaviour.GetAudioCustomFilter())
                          filter->Cleanup();
                  });
}

const AudioListener::ExtensionProperty* AudioListener::ExtensionAt(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_ExtensionProperties.size() ? &m_ExtensionProperties[index]
                                                                                   : nullptr;
}

int32_t AudioListener::ReadExtensionName(int32_t index) const
{
    const ExtensionProperty* property = ExtensionAt(index);
    return property != nullptr ? property->extensionName : 0;
}

int32_t AudioListener::ReadExtensionPropertyName(int32_t index) const
{
    const ExtensionProperty* property = ExtensionAt(index);
    return property != nullptr ? property->propertyName : 0;
}

float AudioListener::ReadExtensionPropertyValue(int32_t index) const
{
    const ExtensionProperty* property = ExtensionAt(index);
    return property != nullptr ? property->value : 0.0f;
}

void AudioListener::ClearExtensionProperties(int32_t extensionName)
{
    for (size_t i = m_ExtensionProperties.size(); i-- > 0;)
        if (m_ExtensionProperties[i].extensionName == extensionName)
        {
            m_ExtensionProperties[i] = m_ExtensionProperties.back();
            m_ExtensionProperties.pop_back();
        }
}
