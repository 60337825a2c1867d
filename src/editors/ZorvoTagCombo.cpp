/*
 * Rebuilds its list from the tag stores at every drop-down and passes the chosen token, in upper
 * case, to the insert callback; both steps run through the host's RunCommand.
 */
#include "editors/ZorvoTagCombo.h"

#include "tags/ZorvoTagStore.h"
#include "workbench/WorkbenchHost.h"

#include <QSignalBlocker>

TZorvoTagCombo::TZorvoTagCombo(TWorkbenchHost* host, std::function<void(const QString&)> insert, QWidget* parent)
    : QComboBox(parent), m_host(host), m_insert(std::move(insert))
{
    setObjectName(QStringLiteral("cboZorvoTag"));
    setEditable(false);
    setEnabled(m_host != nullptr);
    // Choosing an entry inserts it, also the one already shown.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] {
        if (m_host) m_host->RunCommand([this] { cboZorvoTagClick(); });
    });
}

void TZorvoTagCombo::showPopup()
{
    if (m_host) m_host->RunCommand([this] { cboZorvoTagDropDown(); });
    QComboBox::showPopup();
}

void TZorvoTagCombo::cboZorvoTagDropDown()
{
    if (!m_host) return;
    const QStringList entries = ZorvoTagListEntries(m_host->ProjectFile(), m_host->Profile().SettingsFile);
    // Keeps clear() and addItems() from signalling index changes during the rebuild.
    const QSignalBlocker quiet(this);
    clear();
    addItems(entries);
    setCurrentIndex(-1);
}

void TZorvoTagCombo::cboZorvoTagClick()
{
    const int index = currentIndex();
    if (index < 0 || !m_insert) return;
    QByteArray token = itemText(index).toUtf8();
    // Only a to z are raised, so the UTF-8 bytes of other letters stay intact: "añb" gives "AñB".
    for (char& c : token)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    m_insert(QString::fromUtf8(token));
}
