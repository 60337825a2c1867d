#pragma once
// cboZorvoTag of the HTML and script editors: the ZorvoTag tokens, rebuilt from the stores every
// time the list drops down (built-in tokens, the open project's tags, the global tags), and the
// chosen token handed over in upper case for the editor to put in place of its selection.

#include <QComboBox>

#include <functional>

class TWorkbenchHost;

class TZorvoTagCombo : public QComboBox {
    Q_OBJECT
public:
    // insert receives the chosen token; without a host the list stays disabled.
    TZorvoTagCombo(TWorkbenchHost* host, std::function<void(const QString&)> insert, QWidget* parent = nullptr);

    // Rebuilds the entries from the stores; nothing is selected afterwards.
    void cboZorvoTagDropDown();
    // The selected entry in upper case goes to the editor.
    void cboZorvoTagClick();

    void showPopup() override;

private:
    TWorkbenchHost* m_host;
    std::function<void(const QString&)> m_insert;
};
