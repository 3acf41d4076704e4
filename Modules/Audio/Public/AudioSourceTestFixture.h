#pragma once
// The audio source tests' fixture: sources, listeners and clips on game objects over the sound
// layer's test kit, destroyed with the fixture.
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <vector>

class AudioSourceTest : public soundtest::SoundLayerTest
{
  protected:
    // A new object of the class, not yet created or loaded.
    template <typename T> static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject,
                                               kCreateObjectDefault));
    }

    ~AudioSourceTest() override
    {
        for (auto object = m_Made.rbegin(); object != m_Made.rend(); ++object)
            DestroySingleObject(*object);
    }

    GameObject& MakeGameObject(const Vector3f& position)
    {
        GameObject* gameObject = Produce<GameObject>();
        gameObject->OnCreatedOrLoaded(0);
        Transform* transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(*gameObject, *transform));
        transform->SetLocalPosition(position);
        m_Made.insert(m_Made.end(), {gameObject, transform});
        return *gameObject;
    }

    // A source on a new active game object at the position; play on awake off unless asked.
    AudioSource& MakeSource(const Vector3f& position, AudioClip* clip, bool playOnAwake = false)
    {
        GameObject& gameObject = MakeGameObject(position);
        AudioSource* source = Produce<AudioSource>();
        source->Reset();
        source->SetPlayOnAwake(playOnAwake);
        source->SetAudioClip(clip);
        EXPECT_TRUE(AddComponent(gameObject, *source));
        m_Made.push_back(source);
        gameObject.Activate();
        return *source;
    }

    AudioListener& MakeListener(const Vector3f& position)
    {
        GameObject& gameObject = MakeGameObject(position);
        AudioListener* listener = Produce<AudioListener>();
        EXPECT_TRUE(AddComponent(gameObject, *listener));
        m_Made.push_back(listener);
        gameObject.Activate();
        return *listener;
    }

    // A preloaded mono 16-bit clip of `seconds`.
    AudioClip& MakeClip(float seconds)
    {
        AudioClip* clip = Produce<AudioClip>();
        clip->Reset();
        clip->SetFormat(kRate, 1, 16, seconds, 0);
        clip->SetResource(WriteBank(1, static_cast<uint32_t>(seconds * kRate)));
        clip->OnCreatedOrLoaded(0);
        m_Made.insert(m_Made.begin(), clip);
        return *clip;
    }

    bool Started(const SoundChannel& channel)
    {
        bool paused = true;
        return channel && channel->GetFMODChannel() && channel->GetFMODChannel()->getPaused(&paused) == FMOD_OK &&
               !paused;
    }

    std::vector<Object*> m_Made;
};
