#pragma once
// Handing a file or a web address to the system's default handler (the web browser for a page or
// a web address). The program installs TDesktopLauncher; tests install one that records.

#include <QUrl>

class TLauncher {
public:
    virtual ~TLauncher() = default;
    // False when no handler took the address.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// QDesktopServices::openUrl.
class TDesktopLauncher : public TLauncher {
public:
    bool OpenUrl(const QUrl& url) override;
};
