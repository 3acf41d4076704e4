#pragma once
// The audio classes the player and the data writer produce: the audio manager and the clips.
// Main thread, at object-model start-up.
class TypeRegistry;

void RegisterAudioClasses(TypeRegistry& registry);
