#pragma once
// TNonTextTab: the tab of a file that is not text this program can edit (UTF-16 or binary).
// It says so in the tab, with the file's path; it keeps the file's name for the tabs and the
// project's desktop, is never modified, saves nothing and takes no text or other file.

#include "workbench/DocumentEditor.h"

#include <QString>
#include <QWidget>

class QLabel;

class TNonTextTab : public QWidget, public TDocumentEditor {
    Q_OBJECT
public:
    // reason: why the file is not shown, said after its path.
    explicit TNonTextTab(const QString& reason, QWidget* parent = nullptr);

    // A page's tab: the commands treat it as one, and it saves nothing.
    TTabKind Kind() const override { return tkHtml; }
    QString FileName() const override { return m_fileName; }
    bool Modified() const override { return false; }
    bool Saves() const override { return false; }
    // Names the file; the tab stays with its first file (a template applied to it changes nothing).
    void LoadFile(const QString& fileName) override;
    void SaveFile(const QString& fileName) override;

    // The text the tab shows.
    QString Text() const;

private:
    QString m_reason;
    QString m_fileName;
    QLabel* m_text;
};
