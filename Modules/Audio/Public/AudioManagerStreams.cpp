// The audio manager's sounds that do not come from a clip's resource: a data provider's stream
// and a movie's PCM.
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioDataProvider.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODResult.h"
#include "Runtime/Utilities/LogAssert.h"

// Null comes back both when no FMOD system runs and when FMOD refuses the sound, and only the
// refusal stores an error text and code here. The data is pulled through the four user callbacks,
// so the name passed on is a label and not a path.
SoundHandle::Instance* AudioManager::CreateSoundFromData(FMOD_SOUND_TYPE soundType, FMOD_SOUND_FORMAT format,
                                                         int frequency, int channels, bool stream, bool compressed,
                                                         AudioClip* clip)
{
    if (!m_FMODSystem)
        return nullptr;
    FMOD_CREATESOUNDEXINFO exinfo = {};
    exinfo.cbsize = sizeof(exinfo);
    exinfo.numchannels = channels;
    exinfo.defaultfrequency = frequency;
    exinfo.format = format;
    exinfo.suggestedsoundtype = soundType;
    // This counts samples, not bytes: at 44100 Hz a stream decodes about 0.37 seconds at a time.
    exinfo.decodebuffersize = 16384;
    exinfo.useropen = &AudioDataProviderOpen;
    exinfo.userclose = &AudioDataProviderClose;
    exinfo.userread = &AudioDataProviderRead;
    exinfo.userseek = &AudioDataProviderSeek;
    FMOD_MODE mode = FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
    mode |= soundType == FMOD_SOUND_TYPE_MPEG ? FMOD_MPEGSEARCH : FMOD_IGNORETAGS;
    // Streaming wins over compression, so a request with both flags set becomes a stream.
    mode |= stream ? FMOD_CREATESTREAM : compressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
    // Raw data has no header, so the format, channel count and frequency set above are all that
    // describes it.
    if (soundType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    // The open callback finds the provider through the sound's user data, the clip's instance.
    SoundHandle::Instance* instance = nullptr;
    const FMOD_RESULT result = CreateSoundInstance(&instance, clip ? clip->GetName() : "", mode, clip, 0, 0, &exinfo);
    if (result != FMOD_OK)
    {
        m_LastErrorText = FMOD_ErrorString(result);
        m_LastErrorCode = result;
        return nullptr;
    }
    return instance;
}

SoundHandle::Instance* AudioManager::CreateSoundFromMovie(AudioClip* clip)
{
    if (!m_FMODSystem || !clip)
        return nullptr;
    FMOD_CREATESOUNDEXINFO exinfo = {};
    exinfo.cbsize = sizeof(exinfo);
    // A user-created sound must state its length in bytes. The largest value stands for an open
    // end: at 22050 Hz in 16-bit mono it lasts about 27 hours.
    exinfo.length = 0xffffffffu;
    exinfo.numchannels = 1;
    exinfo.defaultfrequency = 22050;
    exinfo.format = FMOD_SOUND_FORMAT_PCM16;
    exinfo.decodebuffersize = 4096;
    exinfo.pcmreadcallback = &AudioClip::moviepcmread;
    // With FMOD_OPENUSER no file is opened, which is why the name below can be null and the
    // samples come from the read callback.
    const FMOD_MODE mode =
        FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF | FMOD_IGNORETAGS | FMOD_OPENUSER | FMOD_CREATESTREAM;
    SoundHandle::Instance* instance = nullptr;
    const FMOD_RESULT result = CreateSoundInstance(&instance, nullptr, mode, clip, 0, 0, &exinfo);
    if (result != FMOD_OK)
    {
        StartupFailed(result, "Failed to create FMOD sound from movie");
        return nullptr;
    }
    return instance;
}
