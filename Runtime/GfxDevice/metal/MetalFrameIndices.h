#pragma once
// The Metal device's frame indices: the frame being recorded (stamped on every resource a command
// buffer uses) and the frame of the last command buffer the GPU completed (written by the
// completion handler on the platform's completion thread). Memory stamped with frame f may be
// written again once f is below the completed frame.
#include <atomic>
#include <cstdint>

int32_t GetMetalCurrentFrame();
int32_t IncrementMetalCurrentFrame();
int32_t GetMetalCompletedFrame();
void SetMetalCompletedFrame(int32_t frame);
// Both back to 0 (device creation, and tests).
void ResetMetalFrameIndices();
