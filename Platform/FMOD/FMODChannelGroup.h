#pragma once
// A group of channels and sub-groups with a volume, pitch and audibility factor. Its head unit
// mixes its members and applies the volume; the master group feeds the system's output.
#include "Platform/FMOD/FMODTypes.h"

#include <string>
#include <vector>

namespace FMOD
{
class Mixer;

class ChannelGroup
{
  public:
    ChannelGroup(const ChannelGroup&) = delete;
    ChannelGroup& operator=(const ChannelGroup&) = delete;

    // Releasing the master group answers 2; members move to the master group.
    FMOD_RESULT release();
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setPitch(float pitch);
    FMOD_RESULT getPitch(float* pitch);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setAudibilityFactor(float factor);
    FMOD_RESULT addGroup(ChannelGroup* group);
    FMOD_RESULT getParentGroup(ChannelGroup** group);
    FMOD_RESULT getNumGroups(int* count);
    FMOD_RESULT getGroup(int index, ChannelGroup** group);
    FMOD_RESULT getNumChannels(int* count);
    FMOD_RESULT getChannel(int index, Channel** channel);
    FMOD_RESULT getDSPHead(DSP** dsp);
    // Puts the unit at the group's head: the group's mix passes through it.
    FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    FMOD_RESULT getName(char* name, int namelen);
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

  private:
    friend class System;
    friend class Mixer;
    friend class Sound;
    friend class Channel;
    friend class DSP;
    ChannelGroup(System* system, const char* name);
    ~ChannelGroup();
    void Detach();
    float EffectivePitch() const;
    float EffectiveAudibility() const;
    bool EffectivelyPaused() const;

    System* m_System;
    std::string m_Name;
    DSP* m_Head;
    DSP* m_Top;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<Channel*> m_Channels;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_Audibility = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
};
} // namespace FMOD
