/*
 * Builds a page from rows of controls and records for each a pair of functions, one that copies a
 * key's value into the control and one that copies it back. Load and Apply just run those pairs in
 * the order the controls were added. A control added after Load shows its key's value only at the
 * next Load, so the Add calls belong before it. The functions hold the key by reference, so each
 * TSettingKey must outlive the form.
 */
#include "workbench/PreferencesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TPreferencesForm::TPreferencesForm(QWidget* parent) : TPreferencesPage(parent), m_layout(new QFormLayout(this))
{
    m_layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
}

QCheckBox* TPreferencesForm::AddCheck(const TSettingKey& key, const QString& caption, const QString& name)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    m_layout->addRow(box);
    m_bindings.append({[box, &key](const TSettingsValues& v) { box->setChecked(v.Bool(key)); },
                       [box, &key](TSettingsValues& v) { v.Set(key, box->isChecked()); }});
    return box;
}

QSpinBox* TPreferencesForm::AddNumber(const TSettingKey& key, const QString& caption, const QString& name)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // Needed before any value is loaded: a QSpinBox starts with 0 to 99 and would cut a stored 200
    // down to 99.
    spin->setRange(key.Minimum, key.Maximum);
    m_layout->addRow(caption, spin);
    m_bindings.append({[spin, &key](const TSettingsValues& v) { spin->setValue(v.Integer(key)); },
                       [spin, &key](TSettingsValues& v) { v.Set(key, spin->value()); }});
    return spin;
}

QComboBox* TPreferencesForm::AddChoice(const TSettingKey& key, const QString& caption, const QStringList& captions,
                                       const QString& name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    const QList<QByteArray> choices = QByteArray(key.Choices).split('|');
    // Choices without a caption show their own text, and surplus captions are ignored. The stored
    // bytes travel as item data, so captions can change without affecting the settings.
    for (int i = 0; i < choices.size(); ++i)
        combo->addItem(i < captions.size() ? captions[i] : QString::fromLatin1(choices[i]), choices[i]);
    m_layout->addRow(caption, combo);
    // findData gives -1 for a value that is not among the choices; qMax turns that into 0, the
    // first choice, which the next Apply then writes.
    m_bindings.append(
        {[combo, &key](const TSettingsValues& v) { combo->setCurrentIndex(qMax(0, combo->findData(v.Bytes(key)))); },
         [combo, &key](TSettingsValues& v) { v.Set(key, combo->currentData().toByteArray()); }});
    return combo;
}

QLineEdit* TPreferencesForm::AddText(const TSettingKey& key, const QString& caption, const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    m_layout->addRow(caption, edit);
    m_bindings.append({[edit, &key](const TSettingsValues& v) { edit->setText(v.Text(key)); },
                       [edit, &key](TSettingsValues& v) { v.Set(key, edit->text()); }});
    return edit;
}

QComboBox* TPreferencesForm::AddFontFamily(const TSettingKey& key, const QString& caption, const QString& name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    // Typed names count too: "Courier New" is an alias of the font that stands in for it.
    combo->setEditable(true);
    // Pressing Enter on a typed name does not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(QFontDatabase::families());
    m_layout->addRow(caption, combo);
    m_bindings.append({[combo, &key](const TSettingsValues& v) { combo->setCurrentText(v.Text(key)); },
                       [combo, &key](TSettingsValues& v) {
                           const QString family = combo->currentText().trimmed();
                           // A blank entry falls back to the key's default, so an empty family
                           // name is not stored from here.
                           v.Set(key, family.isEmpty() ? QString::fromLatin1(key.Default) : family);
                       }});
    return combo;
}

void TPreferencesForm::AddNote(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // A row with a single widget spans both columns. Notes have no binding.
    m_layout->addRow(label);
}

void TPreferencesForm::Load(const TSettingsValues& values)
{
    for (const TBinding& binding : std::as_const(m_bindings)) binding.Load(values);
}

// Writes all bound keys, changed or not, and leaves other keys in values alone.
void TPreferencesForm::Apply(TSettingsValues& values) const
{
    for (const TBinding& binding : std::as_const(m_bindings)) binding.Apply(values);
}
