#pragma once
// The tags feature's window commands and requests: actToolsZorvoTags opens the global ZorvoTag
// editor; other features ask for the global editor, the custom tags dialog and a project's tag
// editor by the requests of TagRequests.h.

class TWorkbenchHost;

void InstallTagsFeature(TWorkbenchHost& host);
