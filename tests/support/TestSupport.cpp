#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TTestDir::TTestDir()
{
    if (!m_dir.isValid()) ADD_FAILURE() << "cannot create a temporary folder";
}

QString TTestDir::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void WriteBytes(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

TScopedEnv::TScopedEnv(const char* name, const QString& value)
    : m_name(name)
{
    if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
    qputenv(name, value.toLocal8Bit());
}

TScopedEnv::~TScopedEnv()
{
    if (m_old) qputenv(m_name.constData(), *m_old);
    else qunsetenv(m_name.constData());
}
