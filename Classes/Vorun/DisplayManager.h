#pragma once
// The shell's display connections. This host has one screen, the main display; its connection
// keeps the screen's system size and the size its rendering surface renders at, which the view
// writes when its surface is made. Main thread.
#include <cstdint>

struct DisplayConnection
{
    // The platform screen object the engine's displays name; the connection's own address here.
    const void* screen = nullptr;
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
    bool renderingInitialised = false;

    void InitRendering() { renderingInitialised = true; }
};

class DisplayManager
{
  public:
    static DisplayManager& Instance();

    DisplayConnection& mainDisplay() { return m_Main; }
    // Null for a screen that has no connection (and for null).
    DisplayConnection* Find(const void* screen);

  private:
    DisplayManager();
    DisplayConnection m_Main;
};

// Write the screen's system (or, after initialising its rendering, rendering) width and height;
// nothing for a null or unknown screen.
void VorunGetDisplaySystemExtents(const void* screen, int32_t* width, int32_t* height);
void VorunActivateDisplay(const void* screen, int32_t* width, int32_t* height);
