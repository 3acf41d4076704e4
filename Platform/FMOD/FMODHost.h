#pragma once
// What the host gives the kit: where the automatic output writes, the clock the outputs follow,
// and the output drivers it offers. Tests also make drivers, outputs, rates and speaker modes
// fail here. Systems read these settings when they are created and when they open an output.
#include "Platform/FMOD/FMODTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace FMOD
{
struct HostDriver
{
    std::string name;
    FMOD_GUID guid = {};
    int rate = 48000;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    FMOD_CAPS caps = 0;
    bool failsToOpen = false; // selecting it answers FMOD_ERR_OUTPUT_INIT
};

struct HostSettings
{
    // The automatic output writes a 32-bit float WAV file here when set; else it is a null output.
    std::string outputFile;
    // Seconds; the outputs mix whole blocks up to it at each update. Empty: the wall clock.
    std::function<double()> clock;
    std::vector<HostDriver> drivers = {DefaultDriver()};
    unsigned int failingOutputs = 0; // bit (1 << output type): selecting it fails
    std::vector<int> refusedRates;   // software rates setSoftwareFormat refuses
    std::vector<int> refusedSpeakerModes;
    bool initFails = false;        // init answers FMOD_ERR_OUTPUT_INIT for every output but no sound
    bool noSoundInitFails = false; // init answers FMOD_ERR_OUTPUT_INIT for the no-sound output too
    FMOD_DEBUGLEVEL debugLevel = 0x09000000;

    static HostDriver DefaultDriver();
};

void SetHostSettings(const HostSettings& settings);
HostSettings GetHostSettings();

// Tells every system that the host's device list changed: each calls its system callback with
// FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED in its next update.
void NotifyDeviceListChanged();

FMOD_RESULT Debug_SetLevel(FMOD_DEBUGLEVEL level);
FMOD_RESULT Debug_GetLevel(FMOD_DEBUGLEVEL* level);
} // namespace FMOD
