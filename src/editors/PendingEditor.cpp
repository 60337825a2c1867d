/*
 * Stands in for an editor by showing the file's path and a reason in a label, with the kind given
 * at construction deciding what copying does. LoadFile stores the name, which CopyToClipboard
 * later uses to find the picture; the file's content is not kept in between.
 */
#include "editors/PendingEditor.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TPendingEditor::TPendingEditor(TTabKind kind, const QString& reason, QWidget* parent)
    : QWidget(parent), m_kind(kind),
      m_reason(reason.isEmpty() ? QStringLiteral("Vellumo cannot show or edit this kind of file yet.") : reason)
{
    setObjectName(QStringLiteral("framePendingEditor"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblPending"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);
}

void TPendingEditor::LoadFile(const QString& fileName)
{
    // Each call replaces the name, the label and the caption, so the tab always speaks of the last
    // file loaded.
    m_fileName = fileName;
    m_text->setText(fileName + QStringLiteral("\n\n") + m_reason);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setTabText(tabs->indexOf(this), QFileInfo(fileName).fileName());
            break;
        }
    }
}

void TPendingEditor::SaveFile(const QString& fileName)
{
    // Nothing of the file is held here, so there is nothing to write.
    (void)fileName;
}

void TPendingEditor::CopyToClipboard()
{
    // Other kinds, and a tab that has no file yet, leave the clipboard as it was.
    if (m_kind != tkImage || m_fileName.isEmpty()) return;
    QImageReader reader(m_fileName);
    // The picture is decoded afresh on each copy; a failed read gives a null image, and the
    // clipboard then keeps its content.
    const QImage picture = reader.read();
    if (!picture.isNull()) QGuiApplication::clipboard()->setImage(picture);
}

QString TPendingEditor::Text() const
{
    return m_text->text();
}
