#pragma once
// The demo's played AR session: a camera held upright 1.2 m above the floor, looking 45 degrees down
// along -z at the floor 1 m ahead of the session's origin, that sweeps along x from -0.4 to 0.2 m
// in the first 2 s and then holds still, frames every 0.1 s for 32 s, and a 2 x 2 m floor plane
// centred at (0, 0, -1) of the session found at 2 s. Its camera image is the floor of grey tiles,
// 0.25 m square, as the held camera sees it, which the writer paints.
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kDemoSessionFile = "session.json";
constexpr const char* kDemoCameraImageFile = "floor.png";

// The session file's text.
std::string DemoSessionJson();
// The PNG file of the 1280 x 720 camera image.
std::vector<uint8_t> DemoCameraImagePng();
// Writes the session file and its image into the folder (made when missing); false with the reason.
bool WriteDemoSession(const std::string& folder, std::string& error);
