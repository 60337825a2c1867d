#include "editors/SourceEditor.h"

TSourceEditor::TSourceEditor(QWidget* parent) : QsciScintilla(parent)
{
    setObjectName(QStringLiteral("SynEdit1"));
    setUtf8(true);
}

void TSourceEditor::LoadBytes(const QByteArray& fileBytes)
{
    m_encoding = DetectTextEncoding(fileBytes);
    setText(QString::fromUtf8(fileBytes));
    setModified(false);
}

QByteArray TSourceEditor::SaveBytes() const
{
    return text().toUtf8();
}

void TSourceEditor::MarkSaved()
{
    setModified(false);
}

QString TSourceEditor::EncodingName() const
{
    return QStringLiteral("UTF-8");
}

bool TSourceEditor::HasBookmark(int line) const
{
    return markersAtLine(line) & 1;
}

void TSourceEditor::ToggleBookmark(int line)
{
    (void)line;
}

TSourceEditor::TLineChange TSourceEditor::LineChange(int line) const
{
    (void)line;
    return TLineChange::Unchanged;
}

QFont SourceFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    return font;
}
