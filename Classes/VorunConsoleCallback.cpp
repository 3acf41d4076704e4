#include "Classes/VorunConsoleCallback.h"

bool VorunConsoleCallback(int32_t, const char*, va_list) { return true; }
