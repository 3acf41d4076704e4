#pragma once
// Where mixed blocks go, on the mixer thread: nowhere (the null and no-sound outputs) or a
// 32-bit float WAV file, whose header holds the length of the samples written after every block.
#include "Platform/FMOD/FMODTypes.h"

#include <memory>
#include <string>

namespace FMOD
{
class Output
{
  public:
    virtual ~Output() = default;
    virtual FMOD_RESULT Open(int rate, int channels) = 0;
    virtual void Write(const float* frames, unsigned int count) = 0;
    // Finishes the output; the WAV file's header holds its final length afterwards.
    virtual void Close() = 0;
};

std::unique_ptr<Output> MakeNullOutput();
std::unique_ptr<Output> MakeWavFileOutput(const std::string& path);
} // namespace FMOD
