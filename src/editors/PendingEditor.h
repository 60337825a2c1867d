#pragma once
// TPendingEditor: the tab of a script or a picture, until this program has an editor for scripts
// and a viewer for pictures, and of a file that is not text (UTF-16 or binary). It says so in the tab, with the file's path; it keeps the file's
// name for the tabs and the project's desktop, is never modified and saves nothing. A picture's
// tab copies the picture to the clipboard.

#include "workbench/DocumentEditor.h"

#include <QString>
#include <QWidget>

class QLabel;

class TPendingEditor : public QWidget, public TDocumentEditor {
    Q_OBJECT
public:
    // reason: why the file is not shown, said after its path.
    explicit TPendingEditor(TTabKind kind, const QString& reason = QString(), QWidget* parent = nullptr);

    TTabKind Kind() const override { return m_kind; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override { return false; }
    void LoadFile(const QString& fileName) override;
    void SaveFile(const QString& fileName) override;
    void CopyToClipboard() override;

    // The text the tab shows.
    QString Text() const;

private:
    TTabKind m_kind;
    QString m_reason;
    QString m_fileName;
    QLabel* m_text;
};
