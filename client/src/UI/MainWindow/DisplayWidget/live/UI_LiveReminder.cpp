/*
 * Shows the outcome of a snapshot or recording and leads the user to the saved file. When there is
 * a file, setFile comes first and loads its picture and duration; showReminder then takes texts,
 * button and failure picture from a table by type and starts the countdown. That order matters,
 * because showReminder looks at the picture the label holds at that moment. The button acts on the
 * type and path these two calls left behind. Hiding keeps the object ready for the next result.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include <glog/logging.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "osapi/FolderOpener.h"
#include "ui_UI_LiveReminder.h"

namespace {

// What showReminder does with the picture label: Keep leaves what setFile put there, PhotoFail and
// RecordFail replace it, and RecordFailIfNone replaces it only if the label holds no picture, for
// instance because the one beside the recording could not be read.
enum class Picture { Keep, PhotoFail, RecordFail, RecordFailIfNone };

// The strings are translation keys, looked up by trKey at each showing, not the texts themselves.
// bPrimary picks the button's style and bDuration decides whether the time label is visible.
struct ReminderLook {
    const char* sTitle;
    const char* sText;  // nullptr: no text
    Picture picture;
    const char* sButton;
    bool bPrimary;
    bool bDuration;
};

// Indexed by UI_LiveReminder::ReminderType.
const ReminderLook kLooks[] = {
    {"Live Save Success", "Live Photo Saved", Picture::Keep, "Live Show File", true, false},
    {"Live Save Fail", nullptr, Picture::PhotoFail, "Live Close Show", false, false},
    {"Live Save Success", "Live Video Saved", Picture::Keep, "Live Show File", true, true},
    {"Live Save Fail", "Live Record too short", Picture::RecordFail, "Live Close Show", false, false},
    {"Live Save error", "Live Record error", Picture::RecordFailIfNone, "Live Show File", true, true},
};

// Decoded at the size the label shows it: the label stretches the picture to its own size
// anyway, and a camera's full-size snapshot would hold the GUI thread while it decodes.
QPixmap pictureAt(const QString& sPath, const QSize& size)
{
    QImageReader reader(sPath);
    // The size must be set before read(), and it is taken as given, without keeping the picture's
    // proportions. A missing or unreadable file yields a null image and so a null pixmap, which
    // showReminder tests for.
    reader.setScaledSize(size);
    return QPixmap::fromImage(reader.read());
}

// The folder of a file the client saved: an existing .jpg or .mp4 inside the photo or the
// video folder once ".." and links are resolved; empty for any other path.
QString savedFileFolder(const QString& sFile)
{
    const QString sCanonical = QFileInfo(sFile).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a deleted recording ends here.
    if (sCanonical.isEmpty())
        return QString();
    const QFileInfo file(sCanonical);
    if (!file.isFile() || (file.suffix() != QLatin1String("jpg") && file.suffix() != QLatin1String("mp4")))
        return QString();
    ConfigMgr* config = ConfigMgr::getInstance();
    for (const QString& sFolder : {config->GetPhotoPath(), config->GetVideoPath()}) {
        const QString sRoot = QFileInfo(sFolder).canonicalFilePath();
        // The added slash keeps sibling folders out: with the root /data/photo, the file
        // /data/photo2/a.jpg begins with the root but not with "/data/photo/". A root that does
        // not exist resolves to an empty string, and without the isEmpty test the prefix would be
        // just "/", which every absolute Unix path begins with.
        if (!sRoot.isEmpty() && sCanonical.startsWith(sRoot + QLatin1Char('/')))
            return file.absolutePath();
    }
    return QString();
}

}  // namespace

// An empty opener, which is the default, is replaced by osapi::openFolder, so m_opener can be
// called without a check.
UI_LiveReminder::UI_LiveReminder(QWidget* parent, FolderOpener opener)
    : UI_MoveWidget(parent), ui(new Ui::UI_LiveReminder), m_opener(opener ? std::move(opener) : FolderOpener(osapi::openFolder))
{
    ui->setupUi(this);
    makePopupWindow(this, Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint, Qt::ApplicationModal);

    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_DIALOG_FRAME_SQUARE);
    ui->label_Title->setStyleSheet(STYLE_LABEL_TITLE_85);
    ui->label_Text->setStyleSheet(STYLE_LABEL_BODY_65);
    ui->label_Photo->setStyleSheet(STYLE_REMINDER_PHOTO);

    // As a child of the picture label, the time label is positioned in the picture's own
    // coordinates, on which the arithmetic in setFile relies.
    m_pTimeLabel = new QLabel(ui->label_Photo);
    m_pTimeLabel->setObjectName(QStringLiteral("m_pTimeLabel"));
    m_pTimeLabel->setFixedSize(50, 20);
    m_pTimeLabel->setAlignment(Qt::AlignCenter);
    m_pTimeLabel->setStyleSheet(STYLE_REMINDER_DURATION);
    m_pTimeLabel->hide();

    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setObjectName(QStringLiteral("m_pHideTimer"));
    connect(m_pHideTimer, &QTimer::timeout, this, &UI_LiveReminder::onTick);
    connect(ui->pushButton_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->pushButton_Show, &QPushButton::clicked, this, &UI_LiveReminder::onShowClicked);
}

UI_LiveReminder::~UI_LiveReminder()
{
    delete ui;
}

void UI_LiveReminder::setFile(const QString& sFile, int nRecordTime)
{
    m_filePath = sFile;
    QString sPicture = sFile;
    // For /v/a.mp4 the picture is /v/a.jpg, while m_filePath keeps the recording itself, which the
    // button looks up later.
    if (sFile.contains(QLatin1String(".mp4"))) {
        // A recording keeps the picture taken at its start beside it, under the same name.
        sPicture = sFile.left(sFile.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".jpg");
        LOG(INFO) << "mp4 file:" << m_filePath.toStdString() << " record file: " << sPicture.toStdString();
    }
    ui->label_Photo->setPixmap(pictureAt(sPicture, ui->label_Photo->size()));
    if (nRecordTime > 0) {
        // Counted from midnight and cut to whole seconds: 75900 ms gives 00:01:15.
        m_pTimeLabel->setText(QTime(0, 0).addMSecs(nRecordTime).toString(QStringLiteral("hh:mm:ss")));
        const QSize photo = ui->label_Photo->size();
        // Centred, with 10 px left below: on a picture of 300 by 170 the 50 by 20 label goes to x
        // = 150 - 25 = 125 and y = 170 - 20 - 10 = 140.
        m_pTimeLabel->move(photo.width() / 2 - m_pTimeLabel->width() / 2,
                           photo.height() - m_pTimeLabel->height() - 10);
    }
}

void UI_LiveReminder::showReminder(int nType)
{
    m_nReminderType = nType;
    // Guards the table index. A new type needs its row at the same position in kLooks and has to
    // fall within this range.
    if (nType >= kPhotoSaved && nType <= kRecordInterrupted) {
        const ReminderLook& look = kLooks[nType];
        ui->label_Title->setText(trKey(look.sTitle));
        ui->label_Text->setText(look.sText ? trKey(look.sText) : QString());
        const bool bNoPicture = ui->label_Photo->pixmap(Qt::ReturnByValue).isNull();
        if (look.picture == Picture::PhotoFail)
            ui->label_Photo->setPixmap(QPixmap(IMG_PLAY_PHOTO_FAIL));
        else if (look.picture == Picture::RecordFail || (look.picture == Picture::RecordFailIfNone && bNoPicture))
            ui->label_Photo->setPixmap(QPixmap(IMG_PLAY_RECORD_FAIL));
        ui->pushButton_Show->setText(trKey(look.sButton));
        ui->pushButton_Show->setStyleSheet(look.bPrimary ? STYLE_PRIMARY_BUTTON : STYLE_SECONDARY_BUTTON);
        m_pTimeLabel->setVisible(look.bDuration);
        m_pTimeLabel->raise();
    }
    m_nTickCount = 0;
    // Starting a running timer begins its interval anew, so together with the zeroed count a
    // second result gets the full time, not the rest of the first one's.
    m_pHideTimer->start(kTickMs);
    show();
}

void UI_LiveReminder::onTick()
{
    if (++m_nTickCount > kLastShownTick)
        hideAndStop();
}

void UI_LiveReminder::onShowClicked()
{
    switch (m_nReminderType) {
    case kPhotoSaved: showFileInFolder(false); break;
    case kVideoSaved:
    case kRecordInterrupted: showFileInFolder(true); break;
    case kPhotoFailed:
    case kRecordTooShort: hide(); break;
    default: break;
    }
}

void UI_LiveReminder::showFileInFolder(bool bVideo)
{
    const int nSlash = m_filePath.lastIndexOf(QLatin1Char('/'));
    // The text before the last slash serves only the log; the folder that gets opened is the
    // resolved one, which can differ when the path runs through a link.
    const QString sFolder = nSlash < 0 ? QString() : savedFileFolder(m_filePath);
    if (sFolder.isEmpty()) {
        hideAndStop();
        LOG(ERROR) << "Can't open the file folder, m_filePath:" << m_filePath.toStdString();
        return;
    }
    LOG(INFO) << (bVideo ? "VideoFile:" : "PictureFile:") << m_filePath.left(nSlash).toStdString();
    // Whether the desktop opened it is its own business: the dialog goes either way.
    m_opener(sFolder);
    hideAndStop();
}

void UI_LiveReminder::hideAndStop()
{
    hide();
    m_pHideTimer->stop();
}
