#include "Upload.h"

TPublishOutcome UploadSite(TPublishEngine&, const QString&, const QString&, const TUploadServer&, const TServerTrust&,
                           const TPublishOptions&)
{
    TPublishOutcome outcome;
    outcome.Result = TPublishResult::NotConnected;
    return outcome;
}
