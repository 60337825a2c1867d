#pragma once
// Typing into a widget in a widget test, key by key.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types text key by key at the focus of widget, as a keyboard layout with these characters would.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
