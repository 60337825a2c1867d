#pragma once
// The publishing feature in the workbench: the publish command with its dialog, Clear Log, and the
// Publishing page of the Preferences.

class TPublishCommands;
class TWorkbenchHost;

// Installs the feature into host, which owns what it makes; returns its commands.
TPublishCommands* InstallPublishFeature(TWorkbenchHost& host);
