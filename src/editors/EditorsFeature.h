#pragma once
// The editors feature in the workbench: the document tabs' commands (new, open, save, close, the
// edit commands routed to the active tab) and the editors a tab holds by the kind of its file.

class TWorkbenchHost;

// Installs the feature into host, which owns what it makes.
void InstallEditorsFeature(TWorkbenchHost& host);
