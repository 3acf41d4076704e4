#pragma once
// The OpenGL ES context of the main screen's surface, set by the application controller when it
// makes it; null before and on Metal. Main thread.
class EAGLContext;

EAGLContext* VorunGetMainDisplayContextGLES();
void VorunSetMainDisplayContextGLES(EAGLContext* context);
