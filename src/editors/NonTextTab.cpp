/*
 * Shows a file's path and the reason it is not opened in a centred, selectable label, and names
 * the tab after the file. Nothing is read from disk: LoadFile works on the name alone.
 */
#include "editors/NonTextTab.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TNonTextTab::TNonTextTab(const QString& reason, QWidget* parent) : QWidget(parent), m_reason(reason)
{
    setObjectName(QStringLiteral("frameNonText"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblNonText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);
}

void TNonTextTab::LoadFile(const QString& fileName)
{
    // A name once set is final, so later calls leave label and caption alone.
    if (!m_fileName.isEmpty()) return;
    m_fileName = fileName;
    m_text->setText(fileName + QStringLiteral("\n\n") + m_reason);
    // QTabWidget keeps its pages inside a stacked widget, so the direct parent is not the tab
    // widget and the search climbs on.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setTabText(tabs->indexOf(this), QFileInfo(fileName).fileName());
            break;
        }
    }
}

void TNonTextTab::SaveFile(const QString& fileName)
{
    // Nothing of the file is held here, so there is nothing to write.
    (void)fileName;
}

QString TNonTextTab::Text() const
{
    return m_text->text();
}
