#pragma once
// The audio module's internal calls: what the managed audio settings, extension manager, clip,
// listener, source and sample provider classes call of the engine, bound by name ("VorunEngine.AudioSource::Play").
// A null wrapper, or one whose native object is gone, raises System.NullReferenceException. The
// module's registration adds them; main thread.

void RegisterAudioInternalCalls();
