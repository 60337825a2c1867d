#pragma once
// A launcher that records the addresses handed to it instead of opening them; with Accepts false
// it answers as a desktop without a handler does.

#include "workbench/Launcher.h"

#include <QList>
#include <QUrl>

class TRecordingLauncher : public TLauncher {
public:
    bool OpenUrl(const QUrl& url) override
    {
        Opened.append(url);
        return Accepts;
    }

    QList<QUrl> Opened;
    bool Accepts = true;
};
