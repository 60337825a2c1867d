#pragma once
// The templates and snippets feature in the workbench: the lists of the side panel's "tsTemplates"
// and "tsSnips" slots with their double-click actions.

class TLibraryPanel;
class TWorkbenchHost;

// Installs the feature into host, which owns what it makes; returns the panel.
TLibraryPanel* InstallLibraryFeature(TWorkbenchHost& host);
