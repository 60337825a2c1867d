#pragma once
// The gallery tests' picture taking: a widget's picture saved as a PNG file, checked to be written
// with a sensible size and real content.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

inline void SnapToGallery(QWidget* widget, const QString& file, QSize minimum)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::remove(file);
    ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
    const QImage image(file);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_GE(image.width(), minimum.width()) << file.toStdString();
    EXPECT_GE(image.height(), minimum.height()) << file.toStdString();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << file.toStdString() << " looks blank";
}
