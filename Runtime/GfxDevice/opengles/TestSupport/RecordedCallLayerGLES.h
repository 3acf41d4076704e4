#pragma once
// A call layer for tests whose every slot records into a scripted driver. Without forwarding no
// GL runs behind it: the tests read the calls the layer made.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGLDriver.h"
#include "Runtime/Shaders/GraphicsCaps.h"

struct RecordedCallLayerGLES
{
    // Loads the slots from the driver, wraps them in recorders and builds the tables from the
    // capability record as it stands; the level is stored in the record.
    void Load(GLContextLevel level)
    {
        GetGraphicsCaps().gles.level = level;
        layer.LoadEntryPoints(level, ScriptedGLDriver::Lookup);
        driver.RecordEntryPoints(layer.MutableGL());
        layer.MutableEnumTables().Build(GetGraphicsCaps(), level);
    }

    ScriptedGLDriver driver;
    CallLayerGLES layer;
};
