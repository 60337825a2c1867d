#pragma once
// A small HTTP server on the loopback address for the update check's tests. It runs in the test's
// thread: the check waits in a local event loop, which also serves the server's sockets. Each
// path answers as the test sets it up; unknown paths get 404. Every connection is closed after
// its answer.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

class TLoopbackHttpServer {
public:
    TLoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket, request] { Receive(socket, *request); });
            }
        });
    }

    bool Listening() const { return m_server.isListening(); }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    // path answers with status and body, with a Content-Length header unless sized is false (the
    // body then ends where the connection closes).
    void Serve(const QString& path, const QByteArray& body, int status = 200, bool sized = true)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                          "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (sized) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        m_answers.insert(path, head + "\r\n" + body);
    }
    void Redirect(const QString& path, const QString& target)
    {
        m_answers.insert(path, "HTTP/1.1 302 Found\r\nLocation: " + target.toLatin1() +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    // path takes the request and never answers.
    void Silent(const QString& path) { m_answers.insert(path, QByteArray()); }

    // The paths asked for, in order.
    QStringList Requests;
    // Runs when a request has arrived, before it is answered.
    std::function<void(const QString& path)> OnRequest;

private:
    void Receive(QTcpSocket* socket, QByteArray& request)
    {
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
        request.clear();
        Requests.append(path);
        if (OnRequest) OnRequest(path);
        const auto answer = m_answers.constFind(path);
        if (answer != m_answers.constEnd() && answer->isEmpty()) {
            m_silent.append(socket);
            return;
        }
        socket->write(answer != m_answers.constEnd()
                          ? *answer
                          : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, QByteArray> m_answers;
    QList<QPointer<QTcpSocket>> m_silent;
};
