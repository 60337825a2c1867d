#pragma once
// TframeImageViewer: the editor a document tab holds for a picture. It shows the picture at its
// natural size in a scroll area with its size below it, copies it to the clipboard as a bitmap and
// makes a ready-made image tag for it (Get Code). It neither edits nor saves pictures.

#include "workbench/DocumentEditor.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QScrollArea;
class QTabWidget;
class QToolBar;
class QToolButton;
class TWorkbenchHost;

class TframeImageViewer : public QWidget, public TDocumentEditor {
    Q_OBJECT
public:
    explicit TframeImageViewer(TWorkbenchHost& host, QWidget* parent = nullptr);

    // --- the document interface
    TTabKind Kind() const override { return tkImage; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override { return false; }
    bool Saves() const override { return false; }
    // Nothing is ever written: a picture is only shown.
    void SaveFile(const QString& fileName) override { (void)fileName; }
    // Shows the picture at fileName, names the tab after it and shows its size ("640x480"). A file
    // that holds no picture the program can show throws EInOutError, and the viewer stays empty.
    void LoadFile(const QString& fileName) override;
    // Puts the picture on the clipboard as a bitmap; cut and paste do nothing here.
    void CopyToClipboard() override;

    // The tab's caption: the file-name part of FileName, or "Untitled"; never a "*".
    void UpdateCaption();
    // The tab this frame sits in, or null.
    QTabWidget* OwnerTab() const;
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }

    // Get Code: puts <img src="REFERENCE" width="W" height="H" alt="FILE NAME"> on the clipboard
    // and shows it. The reference is the picture's path below the project's source root, or its
    // file name without a project.
    void btnGetCodeClick();

    // --- parts, named as in the window
    QToolBar* tbImage() const { return m_toolBar; }
    QToolButton* btnGetCode() const { return m_getCode; }
    QScrollArea* ScrollBox1() const { return m_scrollBox; }
    QLabel* imgViewer() const { return m_picture; }
    QLabel* stDimensions() const { return m_dimensions; }

private:
    TWorkbenchHost& m_host;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_getCode = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_dimensions = nullptr;
    QString m_fileName;
    QImage m_image;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
};
