/*
 * Stores a plain pointer, without a lock and without owning the context.
 */
#include "Classes/Services/MainDisplayContextGLES.h"

namespace
{
EAGLContext* g_MainDisplayContext = nullptr;
}

EAGLContext* VorunGetMainDisplayContextGLES() { return g_MainDisplayContext; }

void VorunSetMainDisplayContextGLES(EAGLContext* context) { g_MainDisplayContext = context; }
