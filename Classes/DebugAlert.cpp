/*
 * Turns an alert that reports through a callback into a blocking call by spinning the main run
 * loop until the callback has changed a local flag.
 */
#include "Classes/DebugAlert.h"

#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"

namespace
{
constexpr double kSliceSeconds = 0.1;
constexpr int32_t kAlertStyle = 1;
} // namespace

void VorunShowDebugAlert(const char* message, DebugAlertPump pump)
{
    UIApplication* application = UIApplication::Shared();
    if (application == nullptr)
        return;
    UIAlertController alert("Debug", message != nullptr ? message : "", kAlertStyle);
    // The action writes to this local by reference, which holds because the function stays in the
    // loop below until the tap or the loop's stop.
    int32_t done = -1;
    alert.AddAction({"Ok", 0, [&done] { done = 0; }});
    // Another alert on screen: this one waits for nobody and returns at once.
    if (!alert.Present())
        return;
    RunLoop& loop = application->MainRunLoop();
    while (done == -1 && !loop.IsStopped())
    {
        if (pump != nullptr)
            pump();
        loop.RunUntilDate(loop.GetClock().Now() + kSliceSeconds);
    }
}
