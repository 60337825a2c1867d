#pragma once
// A launcher that records the addresses handed to it instead of opening them.

#include "workbench/Launcher.h"

#include <QList>
#include <QUrl>

class TRecordingLauncher : public TLauncher {
public:
    bool OpenUrl(const QUrl& url) override
    {
        Opened.append(url);
        return true;
    }

    QList<QUrl> Opened;
};
