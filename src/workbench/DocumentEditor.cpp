/*
 * Finds a page's editor by dynamic_cast, because TDocumentEditor is no QObject type that
 * findChildren could search for.
 */
#include "workbench/DocumentEditor.h"

#include <QWidget>

TDocumentEditor* DocumentEditorOf(QWidget* page)
{
    if (!page) return nullptr;
    if (auto* editor = dynamic_cast<TDocumentEditor*>(page)) return editor;
    for (QWidget* child : page->findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<TDocumentEditor*>(child)) return editor;
    return nullptr;
}
