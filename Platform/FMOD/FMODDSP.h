#pragma once
// A unit of the DSP graph. Units pull their inputs, mix them by each connection's level and, for
// custom units, run the read callback on the mixer thread. Graph edits and settings are made on
// the main thread and reach the mixer at the next System::update.
#include "Platform/FMOD/FMODTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace FMOD
{
class Mixer;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class System;

enum class DSPKind
{
    Unit,        // plain mixing unit
    Custom,      // created from a description
    ChannelHead, // a channel's own unit: its signal enters the graph here
    GroupHead,   // a group's unit: applies the group's volume
    Soundcard,   // the system's final unit, feeding the output
};

class DSPConnection
{
  public:
    FMOD_RESULT setMix(float volume);
    FMOD_RESULT getMix(float* volume);
    FMOD_RESULT getInputUnit(DSP** input);
    FMOD_RESULT getOutputUnit(DSP** output);

  private:
    friend class System;
    friend class Mixer;
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    DSP* m_Input = nullptr;
    DSP* m_Output = nullptr;
    float m_Mix = 1.0f;
};

class DSP
{
  public:
    DSP(const DSP&) = delete;
    DSP& operator=(const DSP&) = delete;

    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    // Makes target an input of this unit. A loop or a unit joined to itself answers 14.
    FMOD_RESULT addInput(DSP* target, DSPConnection** connection);
    FMOD_RESULT disconnectFrom(DSP* target);
    FMOD_RESULT disconnectAll(bool inputs, bool outputs);
    // Takes the unit out of its chain, joining its inputs to its outputs.
    FMOD_RESULT remove();
    FMOD_RESULT getNumInputs(int* count);
    FMOD_RESULT getNumOutputs(int* count);
    FMOD_RESULT getInput(int index, DSP** input, DSPConnection** connection);
    FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** connection);
    FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT setBypass(bool bypass);
    FMOD_RESULT getBypass(bool* bypass);
    FMOD_RESULT setParameter(int index, float value);
    FMOD_RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen);
    FMOD_RESULT getNumParameters(int* count);
    // The description's record of the parameter (valid while the description's owner keeps it).
    FMOD_RESULT getParameterInfo(int index, FMOD_DSP_PARAMETERDESC** desc);
    // Safe from the mixer thread.
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

  private:
    friend class DSPConnection;
    friend class System;
    friend class Mixer;
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    DSP(System* system, DSPKind kind, const char* name);
    ~DSP();
    bool Reaches(const DSP* target) const;
    // Puts this custom or plain unit above below, taking over its outputs and their levels.
    FMOD_RESULT InsertAbove(DSP* below, DSPConnection** connection);
    void Disconnect(DSPConnection* connection);

    System* m_System;
    DSPKind m_Kind;
    FMOD_DSP_DESCRIPTION m_Description = {};
    FMOD_DSP_STATE m_State = {};
    std::vector<DSPConnection*> m_Inputs;
    std::vector<DSPConnection*> m_Outputs;
    std::vector<float> m_Parameters;
    bool m_Active = true;
    bool m_Bypass = false;
    bool m_Released = false;
    std::atomic<void*> m_UserData{nullptr};
    Channel* m_Channel = nullptr;
    ChannelGroup* m_Group = nullptr;

    // The mixer's copy, refreshed at each update.
    struct MixInput
    {
        DSP* dsp;
        float mix;
    };
    std::vector<MixInput> m_MixInputs;
    int m_MixOutputs = 0;
    bool m_MixActive = true;
    bool m_MixBypass = false;
    float m_MixGain = 1.0f; // group heads: the group's volume
    uint64_t m_MixStamp = ~uint64_t(0);
    std::vector<float> m_MixBuffer;
};
} // namespace FMOD
