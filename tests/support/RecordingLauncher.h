#pragma once
// A launcher that records the addresses and programs handed to it instead of opening them; with
// Accepts false it answers as a desktop without a handler (or without the program) does.

#include "workbench/Launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class TRecordingLauncher : public TLauncher {
public:
    bool OpenUrl(const QUrl& url) override
    {
        Opened.append(url);
        return Accepts;
    }

    bool StartProgram(const QString& program, const QStringList& arguments) override
    {
        Started.append(QStringList{program} + arguments);
        return Accepts;
    }

    QList<QUrl> Opened;
    QList<QStringList> Started;  // each program followed by its arguments
    bool Accepts = true;
};
