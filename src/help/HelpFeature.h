#pragma once
// The welcome and help viewer in the workbench.

class THelpCommands;
class TWorkbenchHost;

// Installs the feature into host, which owns what it makes; returns its commands.
THelpCommands* InstallHelpFeature(TWorkbenchHost& host);
