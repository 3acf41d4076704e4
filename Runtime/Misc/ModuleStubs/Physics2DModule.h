#pragma once
// The 2D physics module's registration. Its classes are left out of this player, so the
// registration adds nothing; the module registry calls it right after Game Center's.
void RegisterPhysics2DModule();
