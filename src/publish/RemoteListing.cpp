#include "RemoteListing.h"

QList<TRemoteEntry> ParseRemoteListing(const QByteArray&)
{
    return {};
}
