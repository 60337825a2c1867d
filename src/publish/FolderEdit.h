#pragma once
// TFolderEdit: a folder field, a line of text with a browse button beside it that picks a folder
// through the prompter. A line break never gets into the text: a folder field holds one line.

#include <QWidget>

class QLineEdit;
class QToolButton;
class TPrompter;

class TFolderEdit : public QWidget {
    Q_OBJECT
public:
    // browseCaption is the caption of the folder dialog.
    TFolderEdit(TPrompter& prompter, QString browseCaption, QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

    // Asks for a folder, starting at the one in the field; a chosen folder replaces the text.
    void BrowseClick();

    QLineEdit* Edit() const { return m_edit; }
    QToolButton* BrowseButton() const { return m_browse; }

private:
    TPrompter& m_prompter;
    QString m_browseCaption;
    QLineEdit* m_edit;
    QToolButton* m_browse;
};
