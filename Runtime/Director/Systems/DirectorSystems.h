#pragma once
// The director's ten player-loop systems, filled into the player loop's callback slots at
// runtime initialisation, with its hooks on the player's pause switch and shutdown. Main thread.

void InitializeDirectorSystems();
void CleanupDirectorSystems();
