#pragma once
// The engine's web requests over the shell's web-connection bridge: installs the bridge's calls
// and the platform transport that makes them; at start-up, before a request is sent.
void InstallShellWebRequestTransport();
