#pragma once
// Test-only: what the shell's AR session runs share. Each runs in a child process (a death test)
// that ends with status 2 when its files cannot be written.
#include "Runtime/TestSupport/ScopedTemporaryDirectory.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the camera image "camera.png" and the session file "session.json" into the folder and
// installs the session that the shell's AR session plays; exits when either cannot be written or
// the session is refused.
void InstallARSessionOrExit(const ScopedTemporaryDirectory& folder, const std::vector<uint8_t>& cameraPng,
                            const std::string& sessionJson);
// Installs the session file (its images beside it) that the shell's AR session plays; exits when
// it is refused.
void InstallARSessionFileOrExit(const std::string& sessionPath);
// The session file's frames, as a "frames" member: count + 1 frames `step` seconds apart from 0, all
// tracking normally with a 1280 x 720 camera's intrinsics and the camera transform (16 numbers,
// column-major) given; the first names the image "camera.png".
std::string SessionFramesJson(int count, double step, const char* transform);
// Adds a problem naming the value when it is not within 1e-4 of the expected one.
void CheckNear(const char* what, double actual, double expected, std::vector<std::string>& problems);
