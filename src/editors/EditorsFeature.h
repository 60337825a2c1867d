#pragma once
// The editors feature in the workbench: the document tabs' commands (new, open, save, close, the
// edit commands routed to the active tab) and the editors a tab holds, registered with the
// document area as the tab kinds of their extensions (pages and style sheets in the HTML editor,
// scripts in the script editor, pictures in the image viewer) and as its default kind.

class TWorkbenchHost;

// Installs the feature into host, which owns what it makes.
void InstallEditorsFeature(TWorkbenchHost& host);
