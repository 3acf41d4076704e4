#pragma once
// Messages logged once per {text, mode, instance id} between runtime start-up and shutdown (the
// set of logged keys exists only then; outside it every call logs). Any thread may call these.
#include <cstdint>

void LogMessageOnce(const char* message, int32_t mode, int32_t instanceID = 0);
// Forgets the logged keys; scene loading calls it.
void ClearLoggedOnceMessages();
