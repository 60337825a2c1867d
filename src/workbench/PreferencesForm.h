#pragma once
// TPreferencesForm: a Preferences page made of labelled controls, each bound to a key of the
// settings table; it loads and applies them itself. A feature's page is a form with a few Add
// calls.

#include "workbench/Preferences.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

class TPreferencesForm : public TPreferencesPage {
    Q_OBJECT
public:
    explicit TPreferencesForm(QWidget* parent = nullptr);

    // Each control gets name as its objectName. A Bool key:
    QCheckBox* AddCheck(const TSettingKey& key, const QString& caption, const QString& name);
    // An Integer key, within its range:
    QSpinBox* AddNumber(const TSettingKey& key, const QString& caption, const QString& name);
    // A Choice key: captions name its choices in their order.
    QComboBox* AddChoice(const TSettingKey& key, const QString& caption, const QStringList& captions,
                         const QString& name);
    // A Text key:
    QLineEdit* AddText(const TSettingKey& key, const QString& caption, const QString& name);
    // A Text key naming a font family, chosen from the installed ones or typed.
    QComboBox* AddFontFamily(const TSettingKey& key, const QString& caption, const QString& name);
    // A line of explanation below the controls.
    void AddNote(const QString& text);

    void Load(const TSettingsValues& values) override;
    void Apply(TSettingsValues& values) const override;

private:
    struct TBinding {
        std::function<void(const TSettingsValues&)> Load;
        std::function<void(TSettingsValues&)> Apply;
    };
    QFormLayout* m_layout;
    QList<TBinding> m_bindings;
};
