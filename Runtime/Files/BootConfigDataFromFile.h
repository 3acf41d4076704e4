#pragma once
// Reading the boot configuration file through the file-system facade, which sits above the store.

// Makes BootConfigData::InitFromFile read its file; done when the file system is created.
void InstallBootConfigFileReader();
