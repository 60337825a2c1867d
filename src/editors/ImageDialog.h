#pragma once
// TfrmDLGImage, "Create Image Tag": the dialog of the HTML editor's image command. It collects
// a picture's reference, width, height and alternative text, either typed on the "Simple" page (a
// file chosen with the browse button fills in its size) or picked from the open project's pictures
// on the "From Project" page, with the reference made relative to the page being edited.

#include "editors/HTMLEditor.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TWorkbenchHost;

class TfrmDLGImage : public QDialog {
    Q_OBJECT
public:
    // The pages of pcType.
    static constexpr int PageSimple = 0;
    static constexpr int PageProject = 1;

    // The "From Project" page comes to the front.
    explicit TfrmDLGImage(TWorkbenchHost& host, QWidget* parent = nullptr);

    // The full path of the page being edited; the caller sets it before showing the dialog.
    QString PageFileName;
    // The full paths of the project's pictures, one per entry of cboProjectImages, in its order.
    const QStringList& ImagePaths() const { return m_imagePaths; }

    // The reference, width, height and alternative text of the page in front.
    TImageChoice Choice() const;

    // --- what the dialog does
    // The project list opens: refilled with the project's pictures, none chosen; without a project
    // the message "No project loaded!" and the list keeps its entries.
    void cboProjectImagesDropDown();
    // An entry of the project list was chosen: its size, its file name as the alternative text and
    // the path from the page's folder to it, which becomes the process's current folder. Nothing
    // when no entry is chosen or its file is gone.
    void cboProjectImagesClick();
    // Read Dimensions: the size of the picture whose path feImage holds, or a message when there
    // is no file there.
    void BitBtn1Click();
    // The browse button of feImage: asks for a picture and takes it (feImageAcceptFileName).
    void feImageBrowse();
    // A file was chosen with the browse button: the field holds it, and when it exists the preview
    // shows it and its size is read.
    void feImageAcceptFileName(const QString& fileName);
    // The focus leaves feImage: a filled field gives an empty alternative text its file name.
    void feImageExit();

    // --- parts, named as in the window
    QLabel* imgPreview() const { return m_preview; }
    QTabWidget* pcType() const { return m_pcType; }
    QLineEdit* feImage() const { return m_feImage; }
    QAction* feImageButton() const { return m_browse; }
    QSpinBox* seWidth() const { return m_seWidth; }
    QSpinBox* seHeight() const { return m_seHeight; }
    QLineEdit* txtAlt() const { return m_txtAlt; }
    QPushButton* BitBtn1() const { return m_readDimensions; }
    QComboBox* cboProjectImages() const { return m_cboProjectImages; }
    QLineEdit* txtRelative() const { return m_txtRelative; }
    QSpinBox* seWidthP() const { return m_seWidthP; }
    QSpinBox* seHeightP() const { return m_seHeightP; }
    QLineEdit* txtAltP() const { return m_txtAltP; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnCancel() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildSimplePage();
    QWidget* BuildProjectPage();
    void ShowPreview(const QImage& picture);

    TWorkbenchHost& m_host;
    QStringList m_imagePaths;
    QLabel* m_preview = nullptr;
    QTabWidget* m_pcType = nullptr;
    QLineEdit* m_feImage = nullptr;
    QAction* m_browse = nullptr;
    QSpinBox* m_seWidth = nullptr;
    QSpinBox* m_seHeight = nullptr;
    QLineEdit* m_txtAlt = nullptr;
    QPushButton* m_readDimensions = nullptr;
    QComboBox* m_cboProjectImages = nullptr;
    QLineEdit* m_txtRelative = nullptr;
    QSpinBox* m_seWidthP = nullptr;
    QSpinBox* m_seHeightP = nullptr;
    QLineEdit* m_txtAltP = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The image command's dialog: TfrmDLGImage shown modally over the main window for the page at
// pageFileName; true with choice filled from the page in front when it was closed with OK and that
// page names a picture.
bool RunImageDialog(TWorkbenchHost& host, const QString& pageFileName, TImageChoice& choice);
