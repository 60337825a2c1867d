#pragma once
// Handing a file or a web address to the system's default handler (the web browser for a page or
// a web address), or to a program the user named. The program installs TDesktopLauncher; tests
// install one that records.

#include <QString>
#include <QStringList>
#include <QUrl>

class TLauncher {
public:
    virtual ~TLauncher() = default;
    // False when no handler took the address.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // Starts program with arguments, without a shell and without waiting for it; false when it
    // could not be started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments);
};

// QDesktopServices::openUrl.
class TDesktopLauncher : public TLauncher {
public:
    bool OpenUrl(const QUrl& url) override;
};
