#pragma once
// Sound assets in descriptions: an object of class "AudioClip" may carry an "audio" object
// {"file": "PATH", "loadType": 0|1|2, "preload": BOOL, "loadInBackground": BOOL}. The file is a
// WAV or an Ogg Vorbis file; instead of it, "voice": {"syllables": N, "pitch": HZ} has the writer
// make a WAV of N spoken-like syllables of 0.2 s (the last 0.05 s of each silent), mono 16-bit at
// 22050 Hz, the pitch falling by a third over the phrase. The sound goes into the data folder's resource file as a
// sample bank of one sub-sound (WAV as float PCM, Ogg as its Vorbis stream unchanged) and the clip's format, length and
// resource range are filled in from it. Main thread; AudioClip must be registered.
#include "Tools/DataWriter/DataConverters.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

bool BuildDescribedAudioClip(const rapidjson::Value& description, const PayloadFileLoader& loadFile,
                             ResourceStreamFile* stream, std::vector<uint8_t>& bytes, std::string& error);

void RegisterAudioClipDescriptions(DataConverterRegistry& registry);
