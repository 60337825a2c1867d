#pragma once
// The publishing feature in the workbench: the publish command with its dialog, and Clear Log.

class TPublishCommands;
class TWorkbenchHost;

// Installs the feature into host, which owns what it makes; returns its commands.
TPublishCommands* InstallPublishFeature(TWorkbenchHost& host);
