#pragma once
// The device's accelerometer and the connected game controllers as engine input. The
// accelerometer starts with the engine's graphics and stops at termination; each frame its
// latest sample, turned to the content orientation, joins the acceleration queue. After the
// frame's touches, every controller is polled into joystick axes and "joystick %d button %d"
// keys (controller i is joystick i + 1), with the aggregate "joystick button %d" keys over all
// of them. Main thread.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

inline constexpr int32_t BTN_COUNT = 17;

void VorunCoreMotionStart();
void VorunCoreMotionStop();
void VorunUpdateAccelerometer();
void VorunUpdateJoystickData();
bool VorunIsGyroAvailable();
// This host has no location services: false.
bool VorunIsHeadingAvailable();
// Before the application starts: the gyroscope and precise-stylus switches off.
void VorunRegisterFeatures();
// Hands the gyroscope, heading, engine-view touch and touch-pressure answers to the engine.
void InstallDeviceCapabilitySource();

// The accelerometer's x and y as the content in that orientation sees them; z is kept.
void RotateAccelerationToOrientation(int32_t orientation, float& x, float& y);
Quaternionf QuaternionFromToRotation(const Vector3f& from, const Vector3f& to);
// The rotation rate of a controller that reports gravity only: the angles between the previous
// attitude and this one over the time between them; 0 without a previous attitude or a positive
// interval. The attitude and time then become the previous ones.
Vector3f GravityOnlyRotationRate(const Quaternionf& attitude, double now);

// Test support: the clock the gravity-only rate reads (seconds), null for the wall clock; and
// the unit's state back to a fresh process's.
void SetSensorClockForTesting(double (*now)());
void ResetSensorsForTesting();
