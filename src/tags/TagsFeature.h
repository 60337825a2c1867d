#pragma once
// The tags feature's window commands: actToolsZorvoTags opens the global ZorvoTag editor.

class TWorkbenchHost;

void InstallTagsFeature(TWorkbenchHost& host);
