#pragma once
// Uploading a site: a publish run whose destination is the project's server, reached over FTP,
// FTPS or SFTP. The run decides what to send exactly as a publish into a folder does (only what
// changed since the last upload to this server and folder, which is recorded on this machine, or
// what the server no longer holds as it was sent), and sends each file to a temporary name in its
// folder that is renamed over the target once complete, so that visitors never see half a page.

#include "publish/PublishEngine.h"
#include "publish/ServerTrust.h"
#include "publish/UploadServer.h"

// One run of engine (its callbacks, record folder and tags) uploading the project to server.
// Nothing is sent before the server is trusted (see ServerTrust.h): an unknown or changed host key
// or an untrusted certificate ends the run with NotConnected and Untrusted set, and the caller may
// ask the user, trust it and run again. A server that cannot be reached or refuses the login ends
// it with NotConnected and the server's answer as the message. The password is never logged and
// never part of a message.
TPublishOutcome UploadSite(TPublishEngine& engine, const QString& projectFile, const QString& sourceRoot,
                           const TUploadServer& server, const TServerTrust& trust, const TPublishOptions& options = {});
