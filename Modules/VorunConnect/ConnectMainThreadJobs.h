#pragma once
// How the connect module's scheduler threads hand work back to the main thread: as a main-thread
// job of the background queue, which the frame runs. Without a job system the main thread runs the
// work at once, and any other thread queues it for the main thread's end of frame, so that
// managed callbacks run on the main thread either way. Any thread.
#include "Runtime/Jobs/BackgroundJobQueue.h"

void PostConnectMainThreadJob(BackgroundJobQueue::MainThreadCallback callback, void* userData);
