#pragma once
// An input/output error of the operating system, carrying its message. Commands let it reach the
// program's error report.

#include <QString>

#include <stdexcept>

class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(const QString& message) : std::runtime_error(message.toUtf8().toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};
