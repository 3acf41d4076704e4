// The audio manager's listener list and the kit's 3D listener.
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>

// Keeps the list of listeners in order of arrival and runs their updates from a copy of it. The
// physics-rate tick goes to the listeners first and then to the sources. Position, velocity and
// orientation are passed on to the kit's listener 0, while the matrix for plugins is read from the
// active listener. List changes and the tick are asserted to run on the main thread.
void AudioManager::AddAudioListener(AudioListener* listener)
{
    VORUN_ASSERT_MAIN_THREAD();
    // A listener added twice would otherwise be updated twice per pass, and RemoveAudioListener
    // erases one entry per call.
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    VORUN_ASSERT_MAIN_THREAD();
    auto found = std::find(m_Listeners.begin(), m_Listeners.end(), listener);
    if (found != m_Listeners.end())
        m_Listeners.erase(found);
}

void AudioManager::SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity,
                                         const FMOD_VECTOR& forward, const FMOD_VECTOR& up)
{
    if (m_FMODSystem)
        m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
    // Runs without a kit system too. With no active listener the plugins keep the last matrix.
    if (AudioListener* active = GetActiveListener())
        m_PluginSpatialData.listenerMatrix = active->GetListenerMatrix();
}

void AudioManager::UpdateListeners(void (Behaviour::*update)())
{
    // A listener may leave the list from its update.
    const std::vector<AudioListener*> listeners = m_Listeners;
    for (AudioListener* listener : listeners)
        (listener->*update)();
}

void AudioManager::FixedUpdate()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!m_FMODSystem)
        return;
    UpdateListeners(&Behaviour::FixedUpdate);
    UpdateSources(&Behaviour::FixedUpdate);
}
