#pragma once
// TfrmDLGAbout: the about box. A page menu on the left (tvAbout) switches the pages on the right
// (nbAbout): a description of the program, the application's details, the acknowledgements, the
// feedback form, links, the update check, the makers, their software and donations. The update
// check runs once by itself when the box is first shown, if an update address is configured.

#include "help/AboutInfo.h"
#include "help/UpdateFetch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TWorkbenchHost;

namespace AboutTexts {
inline constexpr char DownloadError[] = "Download Error!";
inline constexpr char CheckCaption[] = "Check for New Version";
inline constexpr char NoUpdateAddress[] = "No update address is configured, so Vellumo cannot check for a new version.";
}  // namespace AboutTexts

class TfrmDLGAbout : public QDialog {
    Q_OBJECT
public:
    // The page numbers of nbAbout.
    enum TPage {
        PageAbout = 0,
        PageAppDetails = 1,
        PageThanks = 2,
        PageFeedback = 3,
        PageLinks = 4,
        PageUpdates = 5,
        PageMaker = 6,
        PageMakerSoftware = 7,
        PageEmpty = 8,
        PageDonations = 9,
        PageCount = 10
    };

    TfrmDLGAbout(TWorkbenchHost& host, const TAboutAddresses& addresses, const TFetchLimits& limits,
                 QWidget* parent = nullptr);

    // Downloads the update-definition file and shows what it says ("Check for New Version").
    void CheckForUpdates();
    // How many update checks have ended since the box was created.
    int UpdateChecks() const { return m_updateChecks; }
    bool Checking() const { return m_checking; }

    // Shows page (one of TPage) and selects its node in the page menu.
    void ShowPage(int page);

signals:
    void UpdateCheckFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;
    void accept() override;

private:
    QWidget* MakeTextPage(const QString& name, const QString& heading, const QString& text);
    QWidget* MakeAboutPage();
    QWidget* MakeDetailsPage();
    QWidget* MakeFeedbackPage();
    QWidget* MakeLinksPage();
    QWidget* MakeUpdatesPage();
    void AddNode(const QString& text, int page, const QString& icon);
    void ShowDefinition(const TUpdateDefinition& definition);
    // Hands a web address to the desktop; blank text does nothing, other kinds of address are refused.
    void OpenAddress(const QString& address);
    void SendFeedback();

    TWorkbenchHost& m_host;
    TAboutAddresses m_addresses;
    TFetchLimits m_limits;
    TVersionInfo m_version;
    bool m_firstShow = true;
    bool m_checking = false;
    int m_updateChecks = 0;

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTableWidget* m_details = nullptr;
    QLineEdit* m_feedbackSubject = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QLineEdit* m_currentVersion = nullptr;
    QLineEdit* m_internetVersion = nullptr;
    QLineEdit* m_downloadUrl = nullptr;
    QPushButton* m_directDownload = nullptr;
    QLineEdit* m_appUrl = nullptr;
    QPushButton* m_appUrlButton = nullptr;
    QPlainTextEdit* m_releaseNotes = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_goDownload = nullptr;
    QProgressBar* m_progress = nullptr;
};
