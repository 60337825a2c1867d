#pragma once
// The project feature in the workbench: the project tree in the side panel's "tsProject" slot and
// the project commands (open, save, close, add, delete, edit, clean-up, the new-project wizard), and
// the file browser in the "tsBrowser" slot.

class TProjectCommands;
class TWorkbenchHost;

// Installs the feature into host, which owns what it makes; returns its commands.
TProjectCommands* InstallProjectFeature(TWorkbenchHost& host);
