#pragma once
// The download of the update-definition file: one HTTP or HTTPS request on the calling (GUI)
// thread, waited for in a local event loop that leaves out the user's input, with a time limit
// and a size limit.

#include <QString>
#include <QtGlobal>

#include <functional>

class QFileDevice;

struct TFetchLimits {
    int TimeoutMs = 20000;        // the whole download, from the request to the last byte
    qint64 MaxBytes = 64 * 1024;  // the largest answer taken
    int MaxRedirects = 5;         // redirects followed; none from https to http
};

// Received bytes and the total when the server told it (-1 otherwise).
using TFetchProgress = std::function<void(qint64 received, qint64 total)>;

// Fetches address and writes the answer's body into target, which is open for writing. TLS
// certificates are verified and never ignored. Returns an empty text when the whole body arrived,
// otherwise the reason as a message (the address is not http or https, the network's error, an
// answer that is not a success, the time limit, the size limit, a failed write); target then
// holds nothing, however much had arrived.
QString FetchToFile(const QString& address, QFileDevice& target, const TFetchLimits& limits,
                    const TFetchProgress& progress = {});
