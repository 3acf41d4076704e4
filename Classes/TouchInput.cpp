#include "Classes/TouchInput.h"

int32_t GetTouchCount() { return 0; }

bool GetTouch(int32_t index, void* out)
{
    (void)out;
    return index >= 0 && index < GetTouchCount();
}

// No touches reach the queues yet: the view's touches come with the touch recording.
void ResetInputQueues() {}
void UpdateTouches() {}
void ShutdownInputQueues() {}
