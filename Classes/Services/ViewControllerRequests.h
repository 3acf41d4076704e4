#pragma once
// The requests the engine queues for the shell's view controllers between frames: the
// home-indicator preference or the system-gesture deferral changed, so the controllers ask the
// settings again. Each goes to the receiver the application controller installs and is dropped
// without one. Main thread.

class ViewControllerRequestReceiver
{
  public:
    virtual void NotifyHideHomeButtonChange() = 0;
    virtual void NotifyDeferSystemGesturesChange() = 0;

  protected:
    ~ViewControllerRequestReceiver() = default;
};

// Borrowed; null removes the receiver.
void SetViewControllerRequestReceiver(ViewControllerRequestReceiver* receiver);

void VorunNotifyHideHomeButtonChange();
void VorunNotifyDeferSystemGesturesChange();
