/*
 * Makes an asynchronous Qt reply behave like a blocking call: signal handlers stream the body into
 * target while a local event loop runs, and the loop ends when the reply finishes. The handlers
 * and the code after the loop share two locals: failure, which keeps the first reason and stops
 * further writing once set, and written, the count of bytes stored so far. The checks after the
 * loop run only while failure is still empty, and a reason found at any of these stages empties
 * target.
 */
#include "help/UpdateFetch.h"

#include "core/SysHelpers.h"
#include "help/AboutInfo.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

QString Seconds(int milliseconds)
{
    // Four significant digits without trailing zeros: 20000 gives "20" and 1500 gives "1.5".
    return QString::number(milliseconds / 1000.0, 'g', 4);
}

}  // namespace

QString FetchToFile(const QString& address, QFileDevice& target, const TFetchLimits& limits,
                    const TFetchProgress& progress)
{
    const QString trimmed = TrimText(address);
    if (!IsWebAddress(trimmed))
        return QStringLiteral("Only http and https addresses can be downloaded: \"%1\"").arg(trimmed);

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(trimmed, QUrl::StrictMode));
    // Redirects are followed, never from https to http and never to another kind of address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.MaxRedirects);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Vellumo/" VELLUMO_VERSION));

    QNetworkReply* reply = manager.get(request);
    QString failure;
    qint64 written = 0;
    // The reason is stored before abort(), which finishes the reply with an error of its own and
    // so ends the loop; later reasons do not replace the first.
    auto stop = [&](const QString& reason) {
        if (failure.isEmpty()) failure = reason;
        reply->abort();
    };
    const QString tooLarge =
        QStringLiteral("The answer from %1 is larger than %2 bytes and was refused.").arg(trimmed).arg(limits.MaxBytes);

    // Refuses on the announced length before the body is taken. An answer that announces none is
    // caught by the counting in drain.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.MaxBytes) stop(tooLarge);
    });
    auto drain = [&] {
        while (failure.isEmpty() && reply->bytesAvailable() > 0) {
            // One byte more than is still allowed shows that the limit is passed.
            const QByteArray chunk = reply->read(qMin<qint64>(reply->bytesAvailable(), limits.MaxBytes - written + 1));
            // With a limit of 65536 and 65000 bytes written, at most 537 are read; a full 537
            // makes 65537, and the chunk is refused without being written.
            if (written + chunk.size() > limits.MaxBytes) {
                stop(tooLarge);
            } else if (target.write(chunk) != chunk.size()) {
                stop(QStringLiteral("The download could not be written to %1: %2")
                         .arg(target.fileName(), target.errorString()));
            } else {
                written += chunk.size();
            }
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    if (progress) QObject::connect(reply, &QNetworkReply::downloadProgress, reply, progress);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        stop(QStringLiteral("No complete answer from %1 within %2 seconds.").arg(trimmed, Seconds(limits.TimeoutMs)));
    });
    deadline.start(limits.TimeoutMs);
    // A reply that has already finished has sent its signal, and the loop would wait for one that
    // never comes.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) failure = reply->errorString();
    // Picks up bytes that no readyRead has drained. It can set failure itself, which is why the
    // test is repeated afterwards.
    if (failure.isEmpty()) drain();
    if (failure.isEmpty()) {
        // A redirect that was not followed, or any other answer without the file.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299)
            failure = QStringLiteral("The server answered %1 %2 for %3.")
                          .arg(status)
                          .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                               reply->url().toString());
    }
    // Buffered bytes may only now reach the disk, so a write error can still surface here.
    if (failure.isEmpty() && !target.flush())
        failure =
            QStringLiteral("The download could not be written to %1: %2").arg(target.fileName(), target.errorString());
    // Comes after the flush so that a failed flush also discards the partial body.
    if (!failure.isEmpty()) target.resize(0);
    // The reply goes with the manager; nothing it might still signal reaches this frame.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    return failure;
}
