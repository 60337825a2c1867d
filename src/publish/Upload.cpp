/*
 * Runs a publish whose destination is a remote server. UploadSite hands the engine a connect
 * function, which checks the server's settings, opens the session and wraps it in a sink for the
 * run to write to. A refusal travels back through the outcome and a null sink.
 */
#include "Upload.h"

#include "publish/PublishRecord.h"
#include "publish/RemoteSession.h"
#include "publish/RemoteSink.h"

TPublishOutcome UploadSite(TPublishEngine& engine, const QString& projectFile, const QString& sourceRoot,
                           const TUploadServer& server, const TServerTrust& trust, const TPublishOptions& options)
{
    const QString address = UploadServerAddress(server);
    // Lives outside connect because the sink works on this session after connect has returned.
    std::unique_ptr<TRemoteSession> session;
    const TPublishCallbacks& callbacks = engine.Callbacks();
    const auto connect = [&](const TPublishPlan&, bool dryRun,
                             TPublishOutcome& outcome) -> std::unique_ptr<TPublishSink> {
        // Set first so that both early returns report it; Ready replaces it only once the session
        // is connected.
        outcome.Result = TPublishResult::NotConnected;
        outcome.Message = UploadServerProblem(server);
        if (!outcome.Message.isEmpty()) return nullptr;
        session = std::make_unique<TRemoteSession>(server, trust);
        session->SetCancelled(callbacks.Cancelled);
        TRemoteFailure failure;
        if (!session->Connect(&failure, &outcome.Untrusted)) {
            outcome.Message = failure.Text;
            return nullptr;
        }
        outcome.Result = TPublishResult::Ready;
        const QString records = engine.RecordFolder();
        auto sink = std::make_unique<TRemoteSink>(
            *session, records.isEmpty() ? QString() : FallbackRecordPath(records, address.toUtf8()), dryRun);
        sink->SetProgress([&](const QByteArray& relative, qint64 done, qint64 total) {
            if (callbacks.Transfer) callbacks.Transfer(address + QString::fromUtf8(relative), done, total);
        });
        return sink;
    };
    return engine.RunInto(projectFile, sourceRoot, address, connect, options);
}
