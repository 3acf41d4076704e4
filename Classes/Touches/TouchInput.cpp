/*
 * Merges touch callbacks into a table of slots and publishes that table once a frame.
 * RecordTouches finds or takes a slot for each changed touch, adds its movement and time, and
 * cancels tracked touches that the event no longer holds. UpdateTouches settles the phases, copies
 * the used slots to the list, advances the input frame and frees finished slots. An entry whose
 * lastFrame is behind the input frame has had no callback since the last update. ClearTouchTable
 * numbers the slots, so ResetInputQueues has to run before the first callback.
 */
#include "Classes/Touches/TouchInput.h"

#include "Runtime/Input/TouchSource.h"

#include "Classes/Services/DeviceQueries.h"
#include "Classes/Touches/AccelerationEvents.h"
#include "Classes/Touches/ShellEngineView.h"
#include "Classes/Touches/TouchViewProcessing.h"
#include "Platform/UIKit/Views/UIDevice.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/Utilities/LogAssert.h"

#include <memory>

namespace
{
// One slot. lastFrame is the input frame in which the record was last brought up to date,
// timestamp is the time of the last callback, and deferredPhase is an end held back for the next
// frame, or 0.
struct TouchEntry
{
    Touch record;
    std::shared_ptr<UITouch> touch;
    uint32_t lastFrame = 0;
    double timestamp = 0.0;
    int32_t deferredPhase = 0;
};

// Callbacks change tracking at any time between frames, while readers see list, which stays the
// same until the next UpdateTouches. Slots below trackCount can be empty, so loops over them test
// touch for null.
struct TouchTables
{
    TouchEntry tracking[kMaxTrackedTouches];
    TouchEntry list[kMaxTrackedTouches];
    int32_t trackCount = 0;
    int32_t touchCount = 0;
    uint32_t inputFrame = 1;
};

TouchTables& Tables()
{
    static TouchTables* s_Tables = new TouchTables();
    return *s_Tables;
}

struct TouchCapabilities
{
    bool computed = false;
    // Touch types exist from 9.0 on.
    bool typeAvailable = false;
    bool forceTouchAvailable = false;
    bool stylusAvailable = false;
};
TouchCapabilities g_Capabilities;
bool g_PreciseStylusInput = false;

bool IsFinished(int32_t phase) { return phase == kTouchEnded || phase == kTouchCanceled; }

bool SystemAtLeast(const char* version)
{
    return CompareVersionNumbers(UIDevice::CurrentDevice().systemVersion, version) >= 0;
}

// Computed on first use and then cached, so a changed system version or trait collection shows
// only after ResetTouchCapabilities.
const TouchCapabilities& Capabilities()
{
    if (!g_Capabilities.computed)
    {
        g_Capabilities.typeAvailable = SystemAtLeast("9.0");
        g_Capabilities.forceTouchAvailable =
            SystemAtLeast("9.0") && UIScreen::MainScreen().traitCollection.forceTouchCapability == 2;
        g_Capabilities.stylusAvailable = SystemAtLeast("9.1") && VorunDeviceHasStylusSupport();
        g_Capabilities.computed = true;
    }
    return g_Capabilities;
}

// Starts the sums of a new frame. Position, type and slotId are left alone, and pressure goes back
// to 1 for touches whose force is not read.
void ResetEntry(TouchEntry& entry, int32_t phase)
{
    Touch& record = entry.record;
    record.moveDelta = TouchVector();
    record.elapsed = 0.0f;
    record.tapCount = 0;
    record.phase = phase;
    entry.deferredPhase = 0;
    record.pressure = 1.0f;
    record.maxPressure = 1.0f;
    record.altitudeAngle = 0.0f;
    record.azimuthAngle = 0.0f;
}

// Finds the slot that still follows this touch object. A slot whose touch has finished in the
// current frame, or has an end waiting, does not match, so an object that begins again in that
// frame gets a second slot and its end is not overwritten.
int32_t FindSlot(TouchTables& tables, const UITouch* touch, uint32_t frame)
{
    for (int32_t i = 0; i < tables.trackCount; ++i)
    {
        const TouchEntry& entry = tables.tracking[i];
        if (entry.touch.get() == touch && !IsFinished(entry.deferredPhase) &&
            (entry.lastFrame < frame || !IsFinished(entry.record.phase)))
            return i;
    }
    return -1;
}

// Takes the lowest empty slot, filling gaps before raising trackCount. A touch keeps its slot
// until it finishes; entries are not moved. Returns -1 when all slots are taken.
int32_t TakeFreeSlot(TouchTables& tables, const std::shared_ptr<UITouch>& touch)
{
    for (int32_t i = 0; i < kMaxTrackedTouches; ++i)
        if (tables.tracking[i].touch == nullptr)
        {
            tables.tracking[i].touch = touch;
            if (tables.trackCount < i + 1)
                tables.trackCount = i + 1;
            return i;
        }
    return -1;
}

// Merges a callback's phase into the one phase a frame can show. A beginning, or the first
// callback of a later frame, resets the sums; further callbacks in the same frame keep them.
void UpdatePhase(TouchEntry& entry, int32_t phase, double touchTime, uint32_t frame)
{
    if (phase == kTouchBegan)
    {
        entry.timestamp = touchTime;
        ResetEntry(entry, phase);
    }
    else if (entry.lastFrame < frame)
        ResetEntry(entry, phase);
    else if (IsFinished(phase))
    {
        // Began has not been published yet, so the end waits. Overwriting the phase here would
        // make a quick tap appear without its beginning.
        if (entry.record.phase == kTouchBegan)
            entry.deferredPhase = phase;
        else
            entry.record.phase = phase;
    }
    else if (phase == kTouchMoved && entry.record.phase == kTouchStationary)
        entry.record.phase = kTouchMoved;
}

TouchVector ToVector(const CGPoint& point) { return {static_cast<float>(point.x), static_cast<float>(point.y)}; }

void RecordTouch(TouchTables& tables, const std::shared_ptr<UITouch>& touch)
{
    const uint32_t frame = tables.inputFrame;
    if (IsTouchIgnoredView(touch->view))
        return;
    int32_t slot = FindSlot(tables, touch.get(), frame);
    if (slot < 0)
        slot = TakeFreeSlot(tables, touch);
    if (slot < 0)
    {
        ErrorString("Out of free touches!");
        return;
    }
    TouchEntry& entry = tables.tracking[slot];
    Touch& record = entry.record;
    UpdatePhase(entry, touch->phase, touch->timestamp, frame);

    // Views registered for engine coordinates are measured in the engine view; other views are
    // measured in their own points.
    const UIView* locationView = IsTouchEngineCoordinateView(touch->view) ? ShellEngineView() : touch->view;
    const TouchCapabilities& capabilities = Capabilities();
    if (capabilities.typeAvailable)
        record.type = touch->type;
    CGPoint location;
    CGPoint previous;
    if (g_PreciseStylusInput && capabilities.stylusAvailable && record.type == UITouchTypeStylus)
    {
        location = touch->PreciseLocationInView(locationView);
        previous = touch->PrecisePreviousLocationInView(locationView);
        record.azimuthAngle = static_cast<float>(touch->AzimuthAngleInView(locationView));
        record.altitudeAngle = static_cast<float>(touch->altitudeAngle);
    }
    else
    {
        location = touch->LocationInView(locationView);
        previous = touch->PreviousLocationInView(locationView);
    }
    record.position = VorunTouchPointToScreen(location, locationView);
    record.viewPosition = ToVector(location);
    const TouchVector before = VorunTouchPointToScreen(previous, locationView);
    // Adds to the frame's sum. With two pixels to a point, moves from x 10 to 20 and then to 30
    // give 20 + 20 = 40.
    record.moveDelta.x += record.position.x - before.x;
    record.moveDelta.y += record.position.y - before.y;
    record.radius = static_cast<float>(touch->majorRadius);
    record.radiusTolerance = static_cast<float>(touch->majorRadiusTolerance);
    record.tapCount = touch->tapCount;
    float elapsed = static_cast<float>(touch->timestamp - entry.timestamp);
    // Written as a negated comparison so that NaN becomes 0 as well as a negative difference.
    if (!(elapsed >= 0.0f))
        elapsed = 0.0f;
    record.elapsed += elapsed;
    entry.timestamp = touch->timestamp;
    entry.lastFrame = frame;
    // Other touches keep the pressure of 1 that ResetEntry gave them.
    if (record.type == UITouchTypeStylus || capabilities.forceTouchAvailable)
    {
        record.pressure = static_cast<float>(touch->force);
        record.maxPressure = static_cast<float>(touch->maximumPossibleForce);
    }
    if (record.elapsed < 0.0f)
        record.elapsed = 0.0f;
    if (entry.timestamp < 0.0)
        entry.timestamp = 0.0;
}

bool InEvent(const UITouchSet* all, const UITouch* touch)
{
    if (all == nullptr)
        return false;
    for (const std::shared_ptr<UITouch>& candidate : *all)
        if (candidate.get() == touch)
            return true;
    return false;
}
} // namespace

void RecordTouches(const UITouchSet& changed, const UITouchSet* all)
{
    TouchTables& tables = Tables();
    for (const std::shared_ptr<UITouch>& touch : changed)
        if (touch != nullptr)
            RecordTouch(tables, touch);
    // Runs after the changed touches are recorded, so an end that has just arrived counts as
    // finished and is not turned into Canceled. Without an event set, InEvent is false for each
    // touch and the unfinished ones are canceled.
    for (int32_t i = 0; i < tables.trackCount; ++i)
    {
        TouchEntry& entry = tables.tracking[i];
        if (entry.touch != nullptr && !IsFinished(entry.record.phase) && !IsFinished(entry.deferredPhase) &&
            !InEvent(all, entry.touch.get()))
            entry.record.phase = kTouchCanceled;
    }
}

void VorunSendTouchesBegin(const UITouchSet& touches, const UIEvent& event)
{
    RecordTouches(touches, &event.allTouches);
}
void VorunSendTouchesMoved(const UITouchSet& touches, const UIEvent& event)
{
    RecordTouches(touches, &event.allTouches);
}
void VorunSendTouchesEnded(const UITouchSet& touches, const UIEvent& event)
{
    RecordTouches(touches, &event.allTouches);
}
void VorunSendTouchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    RecordTouches(touches, &event.allTouches);
}

// The order matters: phases are settled before the copy, and finished slots are freed after it, so
// an Ended or Canceled touch reaches the list once.
void UpdateTouches()
{
    TouchTables& tables = Tables();
    const uint32_t frame = tables.inputFrame;
    for (int32_t i = 0; i < tables.trackCount; ++i)
    {
        TouchEntry& entry = tables.tracking[i];
        // Skips entries recorded in this frame, whose phase is already right, and touches canceled
        // by another touch's event, which must stay Canceled.
        if (entry.lastFrame >= frame || entry.touch == nullptr || IsFinished(entry.record.phase))
            continue;
        // A tap that began and ended in frame 1 is published as Began then, and gets its Ended
        // here in frame 2.
        if (IsFinished(entry.deferredPhase))
        {
            entry.record.phase = entry.deferredPhase;
            entry.deferredPhase = 0;
        }
        else
            entry.record.phase = kTouchStationary;
        entry.record.moveDelta = TouchVector();
        entry.lastFrame = frame;
    }
    int32_t published = 0;
    for (int32_t i = 0; i < tables.trackCount; ++i)
    {
        const TouchEntry& entry = tables.tracking[i];
        if (entry.touch == nullptr)
            continue;
        // The copy shares ownership of the touch, so the list entry keeps it after the slot is
        // released below.
        tables.list[published++] = entry;
    }
    tables.touchCount = published;
    // From here on, callbacks belong to the next frame, and the first one for each touch resets
    // its sums.
    tables.inputFrame = frame + 1;
    // Recomputes trackCount from the slots that stay. With slots 0 and 2 in use and 2 finished, it
    // drops from 3 to 1.
    int32_t highest = -1;
    for (int32_t i = 0; i < tables.trackCount; ++i)
    {
        TouchEntry& entry = tables.tracking[i];
        if (entry.touch == nullptr || IsFinished(entry.record.phase))
            entry.touch.reset();
        else
            highest = i;
    }
    tables.trackCount = highest + 1;
}

int32_t GetTouchCount() { return Tables().touchCount; }

bool GetTouch(int32_t index, void* out)
{
    const TouchTables& tables = Tables();
    if (index < 0 || index >= tables.touchCount)
        return false;
    *static_cast<Touch*>(out) = tables.list[index].record;
    return true;
}

// Counts in the published list, so callbacks since the last UpdateTouches do not show yet.
int32_t CountActiveTouches()
{
    const TouchTables& tables = Tables();
    int32_t count = 0;
    for (int32_t i = 0; i < tables.touchCount; ++i)
    {
        const TouchEntry& entry = tables.list[i];
        if (entry.touch != nullptr && !IsFinished(entry.record.phase) && entry.record.type != UITouchTypeIndirect)
            ++count;
    }
    return count;
}

void ClearTouchTable()
{
    TouchTables& tables = Tables();
    tables.trackCount = 0;
    tables.touchCount = 0;
    for (int32_t i = 0; i < kMaxTrackedTouches; ++i)
    {
        TouchEntry& entry = tables.tracking[i];
        // Slot ids are assigned here and nowhere else; they equal the index in tracking.
        entry.record.slotId = i;
        entry.touch.reset();
        entry.lastFrame = 0;
        entry.record.phase = kTouchCanceled;
        entry.deferredPhase = 0;
    }
}

void ResetInputQueues()
{
    // A cleared entry has lastFrame 0, so frame 1 is already later and the first callback resets
    // its slot.
    Tables().inputFrame = 1;
    ClearTouchTable();
    ClearAccelerationEvents();
}

void ShutdownInputQueues()
{
    ClearTouchTable();
    ClearAccelerationEvents();
    UIDevice::CurrentDevice().generatesDeviceOrientationNotifications = false;
}

bool VorunIsTouchPressureSupported()
{
    const TouchCapabilities& capabilities = Capabilities();
    return capabilities.forceTouchAvailable || capabilities.stylusAvailable;
}

bool VorunIsMultiTouchEnabled()
{
    const UIView* view = ShellEngineView();
    return view != nullptr && view->multipleTouchEnabled;
}

bool VorunIsMousePresent() { return false; }
void SetPreciseStylusInput(bool enabled) { g_PreciseStylusInput = enabled; }
uint32_t GetInputFrame() { return Tables().inputFrame; }
int32_t GetTrackCount() { return Tables().trackCount; }
void ResetTouchCapabilities() { g_Capabilities = TouchCapabilities(); }

void InstallTouchSource()
{
    // Static, so the pointer handed to SetTouchSource stays valid after this function returns.
    static const TouchSource s_Source{&GetTouchCount, &CountActiveTouches, &GetTouch, &VorunIsMousePresent};
    SetTouchSource(&s_Source);
}
