#pragma once
// The kit's system: output set-up, the object factories and the mixer thread. Every method is
// called on the main thread, except createSound and createStream, which the loading thread may
// call too (clips open their sounds there). Calls made between two updates take effect at the sample clock
// the first of them reached; the mixer mixes whole blocks up to the host clock at each update,
// so the mix does not depend on how the threads run.
#include "Platform/FMOD/FMODByteSource.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODMixer.h"
#include "Platform/FMOD/FMODOutput.h"
#include "Platform/FMOD/FMODPanning.h"
#include "Platform/FMOD/FMODTypes.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FMOD
{
class OutputRecorder
{
  public:
    FMOD_RESULT release();

  private:
    friend class System;
    OutputRecorder() = default;
    ~OutputRecorder() = default;
    System* m_System = nullptr;
    const FMOD_OUTPUT_DESCRIPTION* m_Description = nullptr;
    FMOD_OUTPUT_STATE m_State = {};
    bool m_Open = false;
};

FMOD_RESULT System_Create(System** system);

constexpr unsigned int kFMODVersion = 0x00044400;

class System
{
  public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    FMOD_RESULT release();
    FMOD_RESULT getVersion(unsigned int* version);
    FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback);
    FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                              FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek, int blockalign);
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    FMOD_RESULT getNumDrivers(int* numdrivers);
    FMOD_RESULT getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid);
    FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                              FMOD_SPEAKERMODE* controlpanelspeakermode);
    FMOD_RESULT setDriver(int driver);
    FMOD_RESULT getDriver(int* driver);
    FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);
    FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* mode);
    FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers);
    FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers);
    FMOD_RESULT setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels, int maxinputchannels,
                                  FMOD_DSP_RESAMPLER resamplemethod);
    FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                  int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits);
    FMOD_RESULT setSoftwareChannels(int numsoftwarechannels);
    FMOD_RESULT getSoftwareChannels(int* numsoftwarechannels);
    FMOD_RESULT setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT unit);
    FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback);
    FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale);
    FMOD_RESULT get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale);
    FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                        const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
    FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward,
                                        FMOD_VECTOR* up);
    // Opens the output and starts the mixer thread with maxchannels voices.
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    // Mixes up to the last update's clock, stops the mixer and frees every object made here.
    FMOD_RESULT close();
    FMOD_RESULT update();
    FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound);
    FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup);
    FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup);
    FMOD_RESULT createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
    FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);
    FMOD_RESULT getDSPHead(DSP** dsp);
    // A 3D reverb (FMODReverb.h); the first one adds the "SFX Reverb" unit to the output.
    FMOD_RESULT createReverb(Reverb** reverb);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel);
    FMOD_RESULT playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel);
    FMOD_RESULT getChannelsPlaying(int* channels);
    // The sample clock calls take effect at: the last update's.
    FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo);
    // Output plugins: a registered description gives recorders, which receive every mixed block.
    FMOD_RESULT registerOutput(const FMOD_OUTPUT_DESCRIPTION* description, unsigned int* handle);
    FMOD_RESULT createOutputRecorder(unsigned int handle, void* settings, OutputRecorder** recorder);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

    // The block function, for callers that mix on their own thread while no update runs.
    Mixer& GetMixer() { return m_Mixer; }

  private:
    friend FMOD_RESULT System_Create(System**);
    friend class Mixer;
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    friend class OutputRecorder;
    friend class DSPConnection;
    friend class Reverb;
    friend void NotifyDeviceListChanged();
    System();
    ~System();

    FMOD_RESULT CreateSoundInternal(const char* name_or_data, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                                    Sound** out);
    FMOD_RESULT OpenSound(Sound& sound, const std::string& name, const char* data,
                          const FMOD_CREATESOUNDEXINFO& exinfo);
    FMOD_RESULT FindFreeChannel(Channel** channel);
    int OutputChannelCount() const;
    void MarkTopologyChanged() { m_TopologyChanged = true; }
    void Sync();
    void MixerThreadMain();
    void WaitMixerIdle();
    void StopMixer();
    void LoaderThreadMain();
    bool Initialized() const { return m_Initialized; }
    uint64_t TargetFromClock() const;
    double ClockSeconds() const;

    HostSettings m_Host;
    bool m_Initialized = false;
    FMOD_OUTPUTTYPE m_OutputType = FMOD_OUTPUTTYPE_AUTODETECT;
    int m_Driver = 0;
    FMOD_SPEAKERMODE m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
    unsigned int m_BufferLength = 1024;
    int m_NumBuffers = 4;
    int m_Rate = 48000;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int m_OutputChannelsAsked = 0;
    int m_MaxInputChannels = 8;
    FMOD_DSP_RESAMPLER m_Resampler = FMOD_DSP_RESAMPLER_LINEAR;
    int m_SoftwareChannels = 64;
    unsigned int m_StreamBufferSize = 16384;
    FMOD_SYSTEM_CALLBACK m_Callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK m_RolloffCallback = nullptr;
    FileCallbacks m_FileCallbacks;
    float m_DopplerScale = 1.0f;
    float m_DistanceFactor = 1.0f;
    float m_RolloffScale = 1.0f;
    FMOD_VECTOR m_ListenerPosition = {0, 0, 0};
    FMOD_VECTOR m_ListenerVelocity = {0, 0, 0};
    FMOD_VECTOR m_ListenerForward = {0, 0, 1};
    FMOD_VECTOR m_ListenerUp = {0, 1, 0};
    void* m_UserData = nullptr;
    bool m_DeviceListChanged = false;

    std::vector<std::unique_ptr<FMOD_OUTPUT_DESCRIPTION>> m_OutputPlugins;
    std::vector<std::string> m_OutputPluginNames;
    std::vector<OutputRecorder*> m_Recorders;
    std::vector<Channel*> m_ChannelPool;
    std::vector<ChannelGroup*> m_Groups;
    std::vector<DSP*> m_DSPs;
    std::mutex m_SoundsMutex; // m_Sounds: sounds are created on the loading thread too
    std::vector<Sound*> m_Sounds;
    std::vector<DSP*> m_ReleasedDSPs;
    std::vector<Sound*> m_ReleasedSounds;
    ChannelGroup* m_Master = nullptr;
    DSP* m_Soundcard = nullptr;
    std::vector<Reverb*> m_Reverbs;
    std::vector<Reverb*> m_MixReverbs;
    std::vector<Reverb*> m_ReleasedReverbs;
    DSP* m_ReverbUnit = nullptr;
    bool m_TopologyChanged = true;

    // The mixer's copies of the system's 3D state.
    Listener m_MixListener = {};
    float m_MixDopplerScale = 1.0f;
    float m_MixDistanceFactor = 1.0f;
    float m_MixRolloffScale = 1.0f;
    FMOD_3D_ROLLOFFCALLBACK m_MixRolloffCallback = nullptr;

    // The mixer thread: it mixes while m_MixedTo < m_Target. Both are guarded by m_MixMutex.
    Mixer m_Mixer;
    std::unique_ptr<Output> m_Output;
    std::thread m_MixerThread;
    std::mutex m_MixMutex;
    std::condition_variable m_MixWake;
    std::condition_variable m_MixIdle;
    uint64_t m_Target = 0;
    uint64_t m_MixedTo = 0;
    bool m_MixQuit = false;
    std::vector<float> m_OutputBlock;
    double m_ClockStart = 0;

    // Non-blocking opens, one after another on the loader thread.
    std::thread m_LoaderThread;
    std::mutex m_LoaderMutex;
    std::condition_variable m_LoaderWake;
    std::deque<std::function<void()>> m_LoaderJobs;
    bool m_LoaderQuit = false;
    int m_LoaderBusy = 0;
};
} // namespace FMOD
