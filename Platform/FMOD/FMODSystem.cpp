/*
 * Runs the audio system: it holds the settings, owns the objects made from it and drives two
 * threads, one that mixes and one that runs load jobs. API calls change the objects' own state;
 * Sync copies that state into separate fields for the mixer while the mixer is idle, and brings
 * positions and ended plays back. Each update reads the clock, waits for the previous span to
 * finish, calls Sync and raises m_Target, which the mixer thread then works towards block by
 * block. Output type, format, speaker mode and buffer size must be set before init; close stops
 * both threads before it deletes anything they use.
 */
#include "Platform/FMOD/FMODSystem.h"

#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODReverb.h"
#include "Platform/FMOD/FMODSound.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace FMOD
{
namespace
{
// Every live system, for the host's device-change notice; main thread only.
std::vector<System*> g_Systems;

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// the value is useful as a difference from m_ClockStart.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Output channels by speaker mode, indexed by the enum value, so the order must follow the enum:
// index 5 gives 6 channels. The range check in setSpeakerMode keeps the index inside the table.
const int kSpeakerModeChannels[FMOD_SPEAKERMODE_MAX] = {2, 1, 2, 4, 5, 6, 8, 2};
} // namespace

// The new system also enters g_Systems, from which its destructor removes it. The caller ends it
// with release, which deletes it.
FMOD_RESULT System_Create(System** system)
{
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new System();
    g_Systems.push_back(*system);
    return FMOD_OK;
}

// Refreshes the driver list of all live systems at once, but leaves their other host settings as
// they were. The callback waits for the next update, where the flag is consumed, so it runs inside
// a call the user made.
void NotifyDeviceListChanged()
{
    HostSettings host = GetHostSettings();
    for (System* system : g_Systems)
    {
        system->m_Host.drivers = host.drivers;
        system->m_DeviceListChanged = true;
    }
}

// Host settings are copied once here; later changes arrive only for the driver list, through
// NotifyDeviceListChanged.
System::System() : m_Host(GetHostSettings()), m_Mixer(*this) {}

System::~System()
{
    // Joins the threads and frees the owned objects while the members they use still exist.
    close();
    g_Systems.erase(std::find(g_Systems.begin(), g_Systems.end(), this));
}

// The recorder deletes itself, so its pointer is dead afterwards. Recorders still in the list when
// the system closes are closed and deleted there instead.
FMOD_RESULT OutputRecorder::release()
{
    if (m_Open && m_Description->close)
        m_Description->close(&m_State);
    auto& all = m_System->m_Recorders;
    // The mixer reads the list only while the main thread waits for it.
    m_System->WaitMixerIdle();
    all.erase(std::find(all.begin(), all.end(), this));
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::release()
{
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* version)
{
    if (!version)
        return FMOD_ERR_INVALID_PARAM;
    *version = kFMODVersion;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    m_Callback = callback;
    return FMOD_OK;
}

// The unnamed last argument is ignored. The four callbacks are replaced together and cannot change
// once the system is initialised.
FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose,
                                  FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek, int)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    m_FileCallbacks = {useropen, userclose, userread, userseek};
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (output < 0 || output >= FMOD_OUTPUTTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    // failingOutputs is a bit mask indexed by output type: type 3 is refused when the bit of value
    // 8 is set.
    if (output == FMOD_OUTPUTTYPE_UNKNOWN || (m_Host.failingOutputs & (1u << output)))
        return FMOD_ERR_OUTPUT_INIT;
    m_OutputType = output;
    // A driver index belongs to the list of one output type, so it goes back to the first entry.
    m_Driver = 0;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = m_OutputType;
    return FMOD_OK;
}

// Autodetect counts the host's drivers and may give zero, which makes init fail; all other output
// types report a single built-in driver.
FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    if (!numdrivers)
        return FMOD_ERR_INVALID_PARAM;
    *numdrivers = m_OutputType == FMOD_OUTPUTTYPE_AUTODETECT ? static_cast<int>(m_Host.drivers.size()) : 1;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid)
{
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    bool host = m_OutputType == FMOD_OUTPUTTYPE_AUTODETECT;
    const char* text = host ? m_Host.drivers[static_cast<size_t>(id)].name.c_str()
                       : m_OutputType == FMOD_OUTPUTTYPE_WAVWRITER ? "WAV file"
                                                                   : "No sound";
    // snprintf cuts a long name to fit and still terminates it. A null buffer or a length of zero
    // skips the name but still delivers the guid.
    if (name && namelen > 0)
        std::snprintf(name, static_cast<size_t>(namelen), "%s", text);
    if (guid)
    {
        if (host)
            *guid = m_Host.drivers[static_cast<size_t>(id)].guid;
        else
        {
            *guid = {};
            // Built-in drivers get a made-up guid that differs by output type: type 2 gives 0x102
            // in data1 and zeros elsewhere.
            guid->data1 = 0x100u + static_cast<unsigned int>(m_OutputType);
        }
    }
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    HostDriver driver = m_OutputType == FMOD_OUTPUTTYPE_AUTODETECT ? m_Host.drivers[static_cast<size_t>(id)]
                                                                   : HostSettings::DefaultDriver();
    if (caps)
        *caps = driver.caps;
    if (controlpaneloutputrate)
        *controlpaneloutputrate = driver.rate;
    if (controlpanelspeakermode)
        *controlpanelspeakermode = driver.speakerMode;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    int count = 0;
    getNumDrivers(&count);
    if (driver < -1 || driver >= count)
        return FMOD_ERR_INVALID_PARAM;
    driver = std::max(driver, 0);
    if (m_OutputType == FMOD_OUTPUTTYPE_AUTODETECT && m_Host.drivers[static_cast<size_t>(driver)].failsToOpen)
        return FMOD_ERR_OUTPUT_INIT;
    m_Driver = driver;
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    if (!driver)
        return FMOD_ERR_INVALID_PARAM;
    *driver = m_Driver;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (mode < FMOD_SPEAKERMODE_RAW || mode >= FMOD_SPEAKERMODE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    // A refused mode returns here, before the store, so the former mode stays in force.
    if (std::find(m_Host.refusedSpeakerModes.begin(), m_Host.refusedSpeakerModes.end(), mode) !=
        m_Host.refusedSpeakerModes.end())
        return FMOD_ERR_INVALID_SPEAKER;
    m_SpeakerMode = mode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* mode)
{
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = m_SpeakerMode;
    return FMOD_OK;
}

// The length is the mixer's block size in frames, and the steps in which the clock target moves.
// The lower bound also keeps zero out, since TargetFromClock takes a remainder by it.
FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (bufferlength < 64 || bufferlength > 8192 || numbuffers < 2 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    m_BufferLength = bufferlength;
    m_NumBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    if (bufferlength)
        *bufferlength = m_BufferLength;
    if (numbuffers)
        *numbuffers = m_NumBuffers;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels,
                                      int maxinputchannels, FMOD_DSP_RESAMPLER resamplemethod)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    // All arguments are checked before any is stored, so a refused call changes nothing. Zero
    // output channels is valid and means that the speaker mode decides.
    if (samplerate < 8000 || samplerate > 192000 || numoutputchannels < 0 || numoutputchannels > 8 ||
        maxinputchannels < 0 || maxinputchannels > kMaxSoundChannels || format < FMOD_SOUND_FORMAT_PCM8 ||
        format > FMOD_SOUND_FORMAT_PCMFLOAT)
        return FMOD_ERR_INVALID_PARAM;
    if (std::find(m_Host.refusedRates.begin(), m_Host.refusedRates.end(), samplerate) != m_Host.refusedRates.end())
        return FMOD_ERR_OUTPUT_FORMAT;
    m_Rate = samplerate;
    m_Format = format;
    m_OutputChannelsAsked = numoutputchannels;
    m_MaxInputChannels = maxinputchannels;
    m_Resampler = resamplemethod;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                      int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    if (samplerate)
        *samplerate = m_Rate;
    if (format)
        *format = m_Format;
    // Reports the resolved count, so a caller who asked for 0 channels reads what will be used.
    if (numoutputchannels)
        *numoutputchannels = OutputChannelCount();
    if (maxinputchannels)
        *maxinputchannels = m_MaxInputChannels;
    if (resamplemethod)
        *resamplemethod = m_Resampler;
    // Bytes of a one-channel frame times 8: PCM16 has 2 bytes, which gives 16.
    if (bits)
        *bits = RawFrameBytes(m_Format, 1) * 8;
    return FMOD_OK;
}

// An explicit count wins over the speaker mode: asking for 2 gives 2 in any mode, while 0 with the
// mode of index 5 gives 6.
int System::OutputChannelCount() const
{
    return m_OutputChannelsAsked ? m_OutputChannelsAsked : kSpeakerModeChannels[m_SpeakerMode];
}

FMOD_RESULT System::setSoftwareChannels(int numsoftwarechannels)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (numsoftwarechannels < 0 || numsoftwarechannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    m_SoftwareChannels = numsoftwarechannels;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* numsoftwarechannels)
{
    if (!numsoftwarechannels)
        return FMOD_ERR_INVALID_PARAM;
    *numsoftwarechannels = m_SoftwareChannels;
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT unit)
{
    if (filebuffersize == 0 || unit != FMOD_TIMEUNIT_RAWBYTES)
        return FMOD_ERR_INVALID_PARAM;
    m_StreamBufferSize = filebuffersize;
    return FMOD_OK;
}

// Takes effect at the next Sync, which copies it for the mixer; until then the mixer keeps calling
// the former one.
FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    m_RolloffCallback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    // The finite checks are needed because NaN passes the range tests: NaN < 0 is false. The
    // distance factor must be above zero, while the other two may be zero to switch their effect
    // off.
    if (!std::isfinite(dopplerscale) || !std::isfinite(distancefactor) || !std::isfinite(rolloffscale) ||
        dopplerscale < 0.0f || distancefactor <= 0.0f || rolloffscale < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    m_DopplerScale = dopplerscale;
    m_DistanceFactor = distancefactor;
    m_RolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    if (dopplerscale)
        *dopplerscale = m_DopplerScale;
    if (distancefactor)
        *distancefactor = m_DistanceFactor;
    if (rolloffscale)
        *rolloffscale = m_RolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    // All given vectors are checked before the first is stored, so a bad one cannot leave a
    // half-updated listener. A null pointer keeps the former value.
    for (const FMOD_VECTOR* v : {pos, vel, forward, up})
        if (v && !(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)))
            return FMOD_ERR_INVALID_VECTOR;
    if (pos)
        m_ListenerPosition = *pos;
    if (vel)
        m_ListenerVelocity = *vel;
    if (forward)
        m_ListenerForward = *forward;
    if (up)
        m_ListenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel, FMOD_VECTOR* forward,
                                            FMOD_VECTOR* up)
{
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos)
        *pos = m_ListenerPosition;
    if (vel)
        *vel = m_ListenerVelocity;
    if (forward)
        *forward = m_ListenerForward;
    if (up)
        *up = m_ListenerUp;
    return FMOD_OK;
}

double System::ClockSeconds() const { return m_Host.clock ? m_Host.clock() : WallSeconds(); }

// Turns elapsed time into the frame the mixer should reach, rounded down to whole blocks. At 48000
// Hz with blocks of 1024, 0.1 s is 4800 frames; 4800 % 1024 is 704, so the target is 4096.
uint64_t System::TargetFromClock() const
{
    double seconds = ClockSeconds() - m_ClockStart;
    // Written as a negation so that NaN takes this path too; casting NaN to an integer would be
    // undefined.
    if (!(seconds > 0.0))
        return m_Target;
    // The small addition absorbs rounding in the product: 1023.9999999 would otherwise truncate to
    // 1023 and then lose a whole block.
    uint64_t frames = static_cast<uint64_t>(seconds * m_Rate + 1e-6);
    frames -= frames % m_BufferLength;
    // The target must not go back, even if a host clock does, because the mixer cannot take back
    // blocks already written.
    return std::max(frames, m_Target);
}

// Checks and the output's Open come first and m_Initialized is set only after they succeed, so a
// failed init leaves the system configurable and init can be tried again.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void* extradriverdata)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxchannels < 1 || maxchannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    int drivers = 0;
    getNumDrivers(&drivers);
    if (drivers == 0)
        return FMOD_ERR_OUTPUT_INIT;
    bool noSound = m_OutputType == FMOD_OUTPUTTYPE_NOSOUND;
    if (noSound ? m_Host.noSoundInitFails : m_Host.initFails)
        return FMOD_ERR_OUTPUT_INIT;
    std::string file;
    // For the WAV writer the extra driver data is read as a C string with the file path; null
    // selects the default name.
    if (m_OutputType == FMOD_OUTPUTTYPE_WAVWRITER)
        file = extradriverdata ? static_cast<const char*>(extradriverdata) : "output.wav";
    else if (m_OutputType == FMOD_OUTPUTTYPE_AUTODETECT)
        file = m_Host.outputFile;
    // No file name means an output that writes no file; the mixer runs the same way with either.
    m_Output = file.empty() ? MakeNullOutput() : MakeWavFileOutput(file);
    if (FMOD_RESULT r = m_Output->Open(m_Rate, OutputChannelCount()))
    {
        m_Output.reset();
        return r;
    }

    m_Initialized = true;
    m_Mixer.Configure(m_Rate, OutputChannelCount(), m_BufferLength);
    // One block of interleaved floats, sized once so that the mixer thread can reuse it: 1024
    // frames of stereo take 2048 values.
    m_OutputBlock.assign(size_t(m_BufferLength) * size_t(OutputChannelCount()), 0.0f);
    m_Soundcard = new DSP(this, DSPKind::Soundcard, "Soundcard");
    m_DSPs.push_back(m_Soundcard);
    m_Master = new ChannelGroup(this, "ChannelGroup master");
    m_Groups.push_back(m_Master);
    // Makes the master group feed the soundcard unit, which is the end of the graph; new channels
    // and groups are attached below the master.
    m_Soundcard->addInput(m_Master->m_Top, nullptr);
    // The pool is fixed from here on. A play takes a free entry from it and fails when there is
    // none, so maxchannels caps the sounds in flight.
    for (int i = 0; i < maxchannels; ++i)
        m_ChannelPool.push_back(new Channel(this, i));
    m_Target = 0;
    m_MixedTo = 0;
    m_MixQuit = false;
    // The clock counts from here, so the first update asks for the time since init and not since
    // the clock's own origin.
    m_ClockStart = ClockSeconds();
    // Forces the coming Sync to copy the whole graph, so the mixer starts with complete input
    // lists. That Sync needs no waiting, as the mixer thread does not exist yet.
    m_TopologyChanged = true;
    Sync();
    m_MixerThread = std::thread([this] { MixerThreadMain(); });
    // A former close left this set; without the reset a reopened system's loader thread would end
    // as soon as its queue was empty.
    m_LoaderQuit = false;
    m_LoaderThread = std::thread([this] { LoaderThreadMain(); });
    return FMOD_OK;
}

// Blocks until the mixer has reached its target. Afterwards the caller may touch the mixer's
// copies and the recorder list until it raises m_Target again. Without a running mixer thread, as
// before init, it returns at once.
void System::WaitMixerIdle()
{
    std::unique_lock<std::mutex> lock(m_MixMutex);
    m_MixIdle.wait(lock, [this] { return m_MixedTo >= m_Target || !m_MixerThread.joinable(); });
}

void System::StopMixer()
{
    if (!m_MixerThread.joinable())
        return;
    WaitMixerIdle();
    {
        std::lock_guard<std::mutex> lock(m_MixMutex);
        // Set under the mutex, so the mixer cannot test its condition and fall asleep between the
        // change and the notification.
        m_MixQuit = true;
    }
    m_MixWake.notify_all();
    m_MixerThread.join();
}

// Mixes one block per pass until m_MixedTo reaches m_Target. The mutex guards only the counters
// and the quit flag and is let go while mixing. A target 4096 frames ahead with blocks of 1024
// takes four passes and gives one idle notice.
void System::MixerThreadMain()
{
    std::unique_lock<std::mutex> lock(m_MixMutex);
    for (;;)
    {
        m_MixWake.wait(lock, [this] { return m_MixQuit || m_MixedTo < m_Target; });
        // Awake with nothing left to mix can only mean quit. Frames still owed are mixed first,
        // even when quit is already set.
        if (m_MixedTo >= m_Target)
            return;
        lock.unlock();
        m_Mixer.MixBlock(m_OutputBlock.data());
        m_Output->Write(m_OutputBlock.data(), m_BufferLength);
        // Recorders receive the same block as the output. The list is read without a lock, which
        // works because additions and removals wait for the mixer to be idle.
        for (OutputRecorder* recorder : m_Recorders)
            if (recorder->m_Description->write)
                recorder->m_Description->write(&recorder->m_State, m_OutputBlock.data(), m_BufferLength,
                                               OutputChannelCount());
        lock.lock();
        // Counted after the output and the recorders have had the block, so an idle mixer also
        // means that nobody is still being written to.
        m_MixedTo += m_BufferLength;
        if (m_MixedTo >= m_Target)
            m_MixIdle.notify_all();
    }
}

// Runs queued jobs one at a time in the order they were queued. On quit it empties the queue
// first, so no job is dropped.
void System::LoaderThreadMain()
{
    std::unique_lock<std::mutex> lock(m_LoaderMutex);
    for (;;)
    {
        m_LoaderWake.wait(lock, [this] { return m_LoaderQuit || !m_LoaderJobs.empty(); });
        if (m_LoaderJobs.empty())
            return;
        // The job is moved out and removed before the lock is released, so others can add to the
        // queue while it runs.
        std::function<void()> job = std::move(m_LoaderJobs.front());
        m_LoaderJobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
        // Lowered after the job has returned, again under the lock, so a job counts as busy for as
        // long as it runs.
        --m_LoaderBusy;
    }
}

// Does nothing when not initialised, so the destructor can call it after an explicit close.
// Afterwards all pointers to sounds, units, groups, channels and recorders from this system are
// dead.
FMOD_RESULT System::close()
{
    if (!m_Initialized)
        return FMOD_OK;
    // The loader goes first: its remaining jobs finish while the mixer, the output and the sounds
    // still exist.
    if (m_LoaderThread.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(m_LoaderMutex);
            m_LoaderQuit = true;
        }
        m_LoaderWake.notify_all();
        m_LoaderThread.join();
    }
    // From here on this thread has the mixer's data to itself and can delete in any thread-free
    // order.
    StopMixer();
    m_Output->Close();
    m_Output.reset();
    for (OutputRecorder* recorder : m_Recorders)
    {
        if (recorder->m_Open && recorder->m_Description->close)
            recorder->m_Description->close(&recorder->m_State);
        delete recorder;
    }
    m_Recorders.clear();
    {
        // The sound list has its own mutex because sounds may be created on other threads.
        std::lock_guard<std::mutex> soundsLock(m_SoundsMutex);
        for (Sound* sound : m_Sounds)
            delete sound;
        m_Sounds.clear();
    }
    for (Sound* sound : m_ReleasedSounds)
        delete sound;
    m_ReleasedSounds.clear();
    Reverb::ReleaseAll(*this);
    // All connections are cut before the first unit is deleted; deleting in one pass could leave a
    // unit linked to one that is already gone.
    for (DSP* dsp : m_DSPs)
        dsp->disconnectAll(true, true);
    for (DSP* dsp : m_DSPs)
        delete dsp;
    for (DSP* dsp : m_ReleasedDSPs)
        delete dsp;
    m_DSPs.clear();
    m_ReleasedDSPs.clear();
    for (ChannelGroup* group : m_Groups)
        delete group;
    m_Groups.clear();
    for (Channel* channel : m_ChannelPool)
        delete channel;
    m_ChannelPool.clear();
    m_Master = nullptr;
    m_Soundcard = nullptr;
    m_Initialized = false;
    return FMOD_OK;
}

// Exchanges state with the mixer and must run with it idle; init calls it before the thread starts
// and update after WaitMixerIdle. For each channel in use, results come back first, then ended
// plays are set aside, then new parameters go out. Deletions follow, and callbacks come last.
void System::Sync()
{
    // The mixer is idle here: its copies and the objects' own state are both ours.
    m_MixListener = {m_ListenerPosition, m_ListenerVelocity, m_ListenerForward, m_ListenerUp};
    m_MixDopplerScale = m_DopplerScale;
    m_MixDistanceFactor = m_DistanceFactor;
    m_MixRolloffScale = m_RolloffScale;
    m_MixRolloffCallback = m_RolloffCallback;
    // Ended channels are collected and dealt with at the end, so their callbacks do not run in the
    // middle of the copying.
    std::vector<Channel*> ended;
    for (Channel* c : m_ChannelPool)
    {
        if (!c->m_InUse)
            continue;
        // Equal serials mean that the mixer's results belong to the current play. After a fresh
        // play on the same channel they still describe the former one and are skipped.
        if (c->m_MixSerial == c->m_Serial)
        {
            if (!c->m_MixPlaying && !c->m_Ended)
                c->m_Ended = true;
            // A position is taken over only if no newer seek is waiting; otherwise the old
            // position would overwrite the one just asked for.
            if (c->m_Params.seekSerial == c->m_MixSeekSerial)
            {
                double position = c->m_MixPosition;
                uint32_t length = c->SoundLength();
                uint32_t loopEnd = c->m_Mix.loopEnd;
                bool looping = (c->m_Mix.mode & FMOD_LOOP_NORMAL) && loopEnd >= c->m_Mix.loopStart;
                // Folds a position past the loop back into it. With loop points 10 and 20 the loop
                // is 11 frames long, as the end is inclusive; position 23.5 is above 21, so it
                // becomes 10 + fmod(2.5, 11) = 12.5.
                if (looping && position > loopEnd + 1.0)
                    position = c->m_Mix.loopStart +
                               std::fmod(position - (loopEnd + 1.0), double(loopEnd - c->m_Mix.loopStart + 1));
                if (length && position > length)
                    position = length;
                c->m_ReportedPosition = position;
            }
            c->m_ReportedVirtual = c->m_MixVirtual;
        }
        // Clears the mixer's view of the sound or unit, which may be deleted further down in this
        // same call.
        if (c->m_Stopped || c->m_Ended)
        {
            ended.push_back(c);
            c->m_MixPlaying = false;
            c->m_MixStopped = true;
            c->m_Mix.sound = nullptr;
            c->m_Mix.sourceDSP = nullptr;
            continue;
        }
        c->m_Mix = c->m_Params;
        c->m_MixChanged = true;
        // Group pitch, pause and audibility are worked out here, so the mixer uses plain numbers
        // and need not read the groups. A channel without a group gets the neutral values.
        ChannelGroup* group = c->m_Params.group;
        c->m_MixGroupPitch = group ? group->EffectivePitch() : 1.0f;
        c->m_MixGroupPaused = group && group->EffectivelyPaused();
        c->m_MixGroupAudibility = group ? group->EffectiveAudibility() : 1.0f;
        if (c->m_MixSerial != c->m_Serial)
        {
            // A new play: the mixer starts it from the top at this clock.
            c->m_MixSerial = c->m_Serial;
            c->m_MixSeekSerial = c->m_PlaySeekSerial;
            c->m_MixRestart = true;
            c->m_MixPlaying = true;
            c->m_MixStopped = false;
            c->m_MixVirtual = false;
            // The decoder changes hands: playSound parked it on the channel, and from now on the
            // mixer decodes with it.
            c->m_MixDecoder = std::move(c->m_PendingDecoder);
        }
    }
    for (DSP* dsp : m_DSPs)
    {
        dsp->m_MixActive = dsp->m_Active;
        dsp->m_MixBypass = dsp->m_Bypass;
        // Mute acts on the copied gain alone, so the group's volume is still there when it is
        // unmuted.
        if (dsp->m_Kind == DSPKind::GroupHead)
            dsp->m_MixGain = dsp->m_Group->m_Mute ? 0.0f : dsp->m_Group->m_Volume;
        // The input lists are rebuilt only after a change to the graph, so code that alters
        // connections has to set m_TopologyChanged or the mixer keeps the old ones.
        if (m_TopologyChanged)
        {
            dsp->m_MixInputs.clear();
            for (DSPConnection* c : dsp->m_Inputs)
                dsp->m_MixInputs.push_back({c->m_Input, c->m_Mix});
            dsp->m_MixOutputs = static_cast<int>(dsp->m_Outputs.size());
        }
    }
    m_TopologyChanged = false;
    Reverb::Sync(*this);
    // Released units and sounds were kept until now because the mixer could still be using them.
    // They are deleted after the copies above have been rewritten.
    for (DSP* dsp : m_ReleasedDSPs)
        delete dsp;
    m_ReleasedDSPs.clear();
    for (Sound* sound : m_ReleasedSounds)
        delete sound;
    m_ReleasedSounds.clear();

    // End callbacks run on the caller's thread; a channel is free once its callback returned.
    for (Channel* c : ended)
    {
        if (c->m_Callback)
            c->m_Callback(reinterpret_cast<FMOD_CHANNEL*>(c), FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
        // Cleared only if the stream still names this channel; a later play may already have moved
        // it to another one.
        if (c->m_Params.sound && c->m_Params.sound->m_StreamChannel == c)
            c->m_Params.sound->m_StreamChannel = nullptr;
        // Takes out the units added above the channel's own head, until the head is the top again
        // and the channel can be reused.
        while (c->m_Top != c->m_Head)
            c->m_Top->remove();
        c->JoinGroup(nullptr);
        // The channel is freed after the callback, so a sound started inside the callback gets a
        // different channel.
        c->m_InUse = false;
        c->m_Params = ChannelParams();
        c->m_MixDecoder.reset();
        c->m_PendingDecoder.reset();
    }
}

// Settings changed since the last update take effect in the span requested here. The call waits
// for the previous span but not for the new one, so mixing runs on while the caller goes back to
// work.
FMOD_RESULT System::update()
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    // Read before the wait, so the target reflects the moment of the call and not how long the
    // mixer took.
    uint64_t target = TargetFromClock();
    WaitMixerIdle();
    Sync();
    {
        std::lock_guard<std::mutex> lock(m_MixMutex);
        m_Target = target;
    }
    m_MixWake.notify_all();
    if (m_DeviceListChanged)
    {
        m_DeviceListChanged = false;
        // If the list shrank below the selected index, the first driver is chosen before the
        // callback runs, so a callback asking getDriver sees the new choice.
        if (m_Driver >= static_cast<int>(m_Host.drivers.size()))
            m_Driver = 0;
        if (m_Callback)
            m_Callback(reinterpret_cast<FMOD_SYSTEM*>(this), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr,
                       nullptr);
    }
    return FMOD_OK;
}

// The group starts under the master and is owned by the system through m_Groups, so close deletes
// it if it is still there.
FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    auto* group = new ChannelGroup(this, name);
    m_Groups.push_back(group);
    m_Master->addGroup(group);
    *channelgroup = group;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    *channelgroup = m_Master;
    return FMOD_OK;
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    if (!description || !dsp || description->numparameters < 0 ||
        (description->numparameters > 0 && !description->paramdesc) || description->channels < 0 ||
        description->channels > kMaxSoundChannels)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    auto* unit = new DSP(this, DSPKind::Custom, "");
    unit->m_Description = *description;
    // The name comes from the caller in a fixed array; the last byte is forced to zero so that it
    // can be read as a string.
    unit->m_Description.name[sizeof(unit->m_Description.name) - 1] = '\0';
    unit->m_State.plugindata = description->userdata;
    // The unit's user data starts as the description's, so its create callback can read it.
    unit->m_UserData.store(description->userdata);
    // Defaults are loaded before the create callback runs, so that the unit already has its
    // parameters when the callback sees it.
    for (int i = 0; i < description->numparameters; ++i)
        unit->m_Parameters.push_back(description->paramdesc[i].defaultval);
    if (description->create)
    {
        // The unit is not in m_DSPs yet, so a failed create can delete it directly and nothing
        // else refers to it.
        if (FMOD_RESULT r = description->create(&unit->m_State))
        {
            delete unit;
            return r;
        }
    }
    m_DSPs.push_back(unit);
    *dsp = unit;
    return FMOD_OK;
}

// Mixer and SFX reverb are the supported types; others are refused as an invalid parameter.
FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    if (!dsp || (type != FMOD_DSP_TYPE_MIXER && type != FMOD_DSP_TYPE_SFXREVERB))
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (type == FMOD_DSP_TYPE_SFXREVERB)
        return Reverb::CreateDSP(*this, dsp);
    auto* unit = new DSP(this, DSPKind::Unit, "Mixer");
    m_DSPs.push_back(unit);
    *dsp = unit;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    *dsp = m_Soundcard;
    return FMOD_OK;
}

// Takes the free channel with the lowest index. A channel counts as used until Sync has finished
// with it.
FMOD_RESULT System::FindFreeChannel(Channel** channel)
{
    for (Channel* c : m_ChannelPool)
        if (!c->m_InUse)
        {
            *channel = c;
            return FMOD_OK;
        }
    return FMOD_ERR_CHANNEL_ALLOC;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (!sound || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    // The acquire load goes with the thread that finishes the open: once the state is no longer
    // loading, the fields written before it can be read here.
    int state = sound->m_OpenState.load(std::memory_order_acquire);
    if (state == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    // Returns the failure the open ended with, or the format error if no result was stored.
    if (state == FMOD_OPENSTATE_ERROR)
        return sound->m_OpenResult ? sound->m_OpenResult : FMOD_ERR_FORMAT;
    if (!sound->m_SubSounds.empty())
        return FMOD_ERR_SUBSOUNDS;
    if (sound->m_Channels == 0)
        return FMOD_ERR_FORMAT;
    std::unique_ptr<Decoder> decoder;
    // The decoder is opened before any channel is touched, so a failure here leaves a playing
    // stream undisturbed.
    if (sound->IsCompressed())
        if (FMOD_RESULT r = sound->OpenChannelDecoder(&decoder))
            return r;
    Channel* c = nullptr;
    // A stream plays on one channel at a time: a new play takes it over.
    if (sound->IsStream() && sound->m_StreamChannel && sound->m_StreamChannel->CheckInUse() == FMOD_OK)
        sound->m_StreamChannel->stop();
    if (FMOD_RESULT r = FindFreeChannel(&c))
        return r;
    c->Start(sound, nullptr, paused, m_Master);
    // Parked here until the next Sync passes it to the mixer, which may still be mixing the former
    // span.
    c->m_PendingDecoder = std::move(decoder);
    if (sound->IsStream())
        sound->m_StreamChannel = c;
    if (channel)
        *channel = c;
    return FMOD_OK;
}

// Plays a custom unit as a sound source. Built-in units and units already released are refused.
FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (!dsp || dsp->m_Kind != DSPKind::Custom || dsp->m_Released || channelid != FMOD_CHANNEL_FREE)
        return FMOD_ERR_INVALID_PARAM;
    Channel* c = nullptr;
    if (FMOD_RESULT r = FindFreeChannel(&c))
        return r;
    c->Start(nullptr, dsp, paused, m_Master);
    if (channel)
        *channel = c;
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    if (!channels)
        return FMOD_ERR_INVALID_PARAM;
    *channels = static_cast<int>(std::count_if(m_ChannelPool.begin(), m_ChannelPool.end(),
                                               [](Channel* c) { return c->CheckInUse() == FMOD_OK; }));
    return FMOD_OK;
}

// Reports the frame the mixer was last asked to reach, which may be ahead of what it has mixed.
// The 64-bit count is split in halves: 4294968320 gives hi 1 and lo 1024.
FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (hi)
        *hi = static_cast<unsigned int>(m_Target >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(m_Target);
    return FMOD_OK;
}

// Keeps its own copy of the description and the name, so the caller's may go away. Handles are the
// position plus one: the first is 1, and 0 stays invalid.
FMOD_RESULT System::registerOutput(const FMOD_OUTPUT_DESCRIPTION* description, unsigned int* handle)
{
    if (!description || !handle || !description->name)
        return FMOD_ERR_INVALID_PARAM;
    // Allocated separately, so recorders can keep a pointer to the description while further
    // outputs are registered.
    m_OutputPlugins.push_back(std::make_unique<FMOD_OUTPUT_DESCRIPTION>(*description));
    m_OutputPluginNames.emplace_back(description->name);
    m_OutputPlugins.back()->name = m_OutputPluginNames.back().c_str();
    *handle = static_cast<unsigned int>(m_OutputPlugins.size());
    return FMOD_OK;
}

FMOD_RESULT System::createOutputRecorder(unsigned int handle, void* settings, OutputRecorder** recorder)
{
    if (!recorder || handle == 0 || handle > m_OutputPlugins.size())
        return FMOD_ERR_INVALID_PARAM;
    auto* r = new OutputRecorder();
    r->m_System = this;
    r->m_Description = m_OutputPlugins[handle - 1].get();
    r->m_State.recorderdata = settings;
    if (r->m_Description->init)
    {
        // Passed by pointer so that init can change it. The mixer hands out floats, so a recorder
        // that asks for another format is closed again and refused.
        FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
        if (FMOD_RESULT result =
                r->m_Description->init(&r->m_State, 0, m_Rate, OutputChannelCount(), &format, settings))
        {
            delete r;
            return result;
        }
        if (format != FMOD_SOUND_FORMAT_PCMFLOAT)
        {
            if (r->m_Description->close)
                r->m_Description->close(&r->m_State);
            delete r;
            return FMOD_ERR_OUTPUT_FORMAT;
        }
    }
    // Marks that init is done, which is what makes the later close callback run.
    r->m_Open = true;
    // The mixer walks the list without a lock, and growing it under a running mixer could move the
    // entries it is reading.
    WaitMixerIdle();
    m_Recorders.push_back(r);
    *recorder = r;
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userdata)
{
    m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userdata)
{
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
