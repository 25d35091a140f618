// The snapshot and recording result dialog: what each result shows with real files saved
// in the configured folders, its six-second countdown, and which saved files it opens the
// folder of (through an opener it is given, and through the desktop's opener itself).

#include <vector>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/ConfigMgr.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveReminder.h"
#include "UiKit.h"

namespace {

// Red and blue lie 160 apart in two channels, so the loss of JPEG compression can't make one
// picture pass for the other.
const QColor kSnapshotColour(200, 40, 40);
const QColor kRecordingColour(40, 70, 200);

// Photo and video folders of their own for one test, set in the settings; a folder beside
// them that the client never writes to.
class SavedFiles {
public:
    // Points the shared settings at fresh folders. The names are parameters so that a test can put
    // characters into them that are special in a URL.
    explicit SavedFiles(const QString& sPhotoName = "Picture", const QString& sVideoName = "Video")
    {
        // Links in the temporary path are resolved here, so the folders the tests compare with are
        // in canonical form. The call answers an empty string for a path that does not exist;
        // m_root, a member, is already created when this body runs.
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        photo = root + "/" + sPhotoName;
        video = root + "/" + sVideoName;
        elsewhere = root + "/elsewhere";
        for (const QString& folder : {photo, video, elsewhere})
            QDir().mkpath(folder);
        ConfigMgr* config = ConfigMgr::getInstance();
        // The old paths must be read before the new ones are set, as the destructor puts them
        // back.
        m_oldPhoto = config->GetPhotoPath();
        m_oldVideo = config->GetVideoPath();
        config->SetPhotoPath(photo);
        config->SetVideoPath(video);
    }
    // This body runs before m_root is destroyed and its folders are removed, so the settings stop
    // naming them while they still exist.
    ~SavedFiles()
    {
        ConfigMgr::getInstance()->SetPhotoPath(m_oldPhoto);
        ConfigMgr::getInstance()->SetVideoPath(m_oldVideo);
    }

    static QString picture(const QString& path, const QColor& colour)
    {
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(colour);
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function
        // answering a path can't do.
        EXPECT_TRUE(image.save(path, "JPG")) << path.toStdString();
        return path;
    }
    static QString file(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        // Four bytes that are no real video: the tests using this need a file that exists under a
        // given name, not one that plays. The destructor of f closes and flushes it on return.
        f.write("tiny");
        return path;
    }
    // A recording, with or without the picture saved beside it when it started.
    QString recording(const QString& name, bool bWithPicture) const
    {
        // The picture shares the recording's base name: "clip" gives clip.jpg and clip.mp4 in the
        // video folder. The answer is the path of the mp4 in both cases.
        if (bWithPicture)
            picture(video + "/" + name + ".jpg", kRecordingColour);
        return file(video + "/" + name + ".mp4");
    }

    QString photo, video, elsewhere;

private:
    // Owns the three folders: its destruction deletes them with everything the test saved there.
    QTemporaryDir m_root;
    QString m_oldPhoto, m_oldVideo;
};

QLabel* label(const UI_LiveReminder& dialog, const char* name)
{
    return uikit::child<QLabel>(&dialog, name);
}

QPushButton* showButton(const UI_LiveReminder& dialog)
{
    return uikit::child<QPushButton>(&dialog, "pushButton_Show");
}

// The countdown's timer. Tests fire its ticks by hand, so six seconds of countdown need no real
// waiting.
QTimer* tick(const UI_LiveReminder& dialog)
{
    return uikit::child<QTimer>(&dialog, "m_pHideTimer");
}

QImage shownPicture(const UI_LiveReminder& dialog)
{
    // A label without a picture gives a null pixmap and so a null image, which is how the tests
    // recognise that nothing is shown.
    return label(dialog, "label_Photo")->pixmap(Qt::ReturnByValue).toImage();
}

QImage resourceImage(const QString& path)
{
    // Loaded through QPixmap because the label's picture also comes out of one; the two images can
    // then be compared for equality.
    return QPixmap(path).toImage();
}

enum class File { None, Snapshot, RecordingWithPicture, RecordingAlone };
// What the picture label must hold: the colour of one of the saved files, no picture at all, or
// one of the two failure images from the resources.
enum class Shows { Snapshot, RecordingPicture, Nothing, PhotoFail, RecordFail };

// One row: the file and duration handed to the dialog, the result type shown, and what must then
// be on it. The texts are translation keys, looked up at the time of the check.
struct ResultCase {
    const char* name;
    int nType;
    File file;
    // In milliseconds: 65000 is 65 seconds and must read "00:01:05".
    int nDuration;
    const char* sTitle;
    const char* sText;  // nullptr: empty
    Shows picture;
    const char* sButton;
    bool bPrimary;
    bool bDuration;
};

// Types 2 and 4 come twice because a recording without a picture beside it ends differently: a
// saved one leaves the picture empty, an interrupted one falls back to the failure image. Types 1
// and 3 have no file, so their button only closes.
const ResultCase kResults[] = {
    {"photo saved", 0, File::Snapshot, 0, "Live Save Success", "Live Photo Saved", Shows::Snapshot,
     "Live Show File", true, false},
    {"photo failed", 1, File::None, 0, "Live Save Fail", nullptr, Shows::PhotoFail, "Live Close Show", false, false},
    {"video saved", 2, File::RecordingWithPicture, 65000, "Live Save Success", "Live Video Saved",
     Shows::RecordingPicture, "Live Show File", true, true},
    {"video saved without its picture", 2, File::RecordingAlone, 65000, "Live Save Success", "Live Video Saved",
     Shows::Nothing, "Live Show File", true, true},
    {"record too short", 3, File::None, 0, "Live Save Fail", "Live Record too short", Shows::RecordFail,
     "Live Close Show", false, false},
    {"record interrupted", 4, File::RecordingWithPicture, 65000, "Live Save error", "Live Record error",
     Shows::RecordingPicture, "Live Show File", true, true},
    {"record interrupted without its picture", 4, File::RecordingAlone, 65000, "Live Save error", "Live Record error",
     Shows::RecordFail, "Live Show File", true, true},
};

void expectColour(const QImage& image, const QColor& colour)
{
    // A failed ASSERT leaves this helper only; the calling test goes on with its next row.
    ASSERT_FALSE(image.isNull());
    // The centre is far from the edges, so scaling or a border there does not affect the colour
    // read.
    const QColor centre = image.pixelColor(image.rect().center());
    EXPECT_TRUE(uikit::sameColor(centre, colour, 16)) << centre.name().toStdString();
}

TEST(LiveReminderResults, eachResultShowsItsTextsPictureButtonAndDuration)
{
    uikit::LanguageScope english("en-US");
    SavedFiles files;
    for (const ResultCase& c : kResults) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row: setFile with a duration of zero keeps the previous one, so a
        // shared dialog would carry values from row to row.
        UI_LiveReminder dialog;
        switch (c.file) {
        case File::None: break;
        case File::Snapshot:
            dialog.setFile(SavedFiles::picture(files.photo + "/shot.jpg", kSnapshotColour), c.nDuration);
            break;
        case File::RecordingWithPicture: dialog.setFile(files.recording("clip", true), c.nDuration); break;
        case File::RecordingAlone: dialog.setFile(files.recording("bare", false), c.nDuration); break;
        }
        dialog.showReminder(c.nType);

        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(label(dialog, "label_Title")->text(), trKey(c.sTitle));
        EXPECT_EQ(label(dialog, "label_Text")->text(), c.sText ? trKey(c.sText) : QString());
        EXPECT_EQ(showButton(dialog)->text(), trKey(c.sButton));
        EXPECT_EQ(showButton(dialog)->styleSheet(), c.bPrimary ? STYLE_PRIMARY_BUTTON : STYLE_SECONDARY_BUTTON);
        QLabel* duration = label(dialog, "m_pTimeLabel");
        // isVisibleTo asks whether the label would show with the dialog shown, so the answer
        // depends on the label's own state and not on the dialog's.
        EXPECT_EQ(duration->isVisibleTo(&dialog), c.bDuration);
        if (c.bDuration) {
            EXPECT_EQ(duration->text(), "00:01:05");
        }

        const QImage shown = shownPicture(dialog);
        switch (c.picture) {
        case Shows::Snapshot: expectColour(shown, kSnapshotColour); break;
        case Shows::RecordingPicture: expectColour(shown, kRecordingColour); break;
        case Shows::Nothing: EXPECT_TRUE(shown.isNull()); break;
        case Shows::PhotoFail: EXPECT_EQ(shown, resourceImage(IMG_PLAY_PHOTO_FAIL)); break;
        case Shows::RecordFail: EXPECT_EQ(shown, resourceImage(IMG_PLAY_RECORD_FAIL)); break;
        }
    }
}

TEST(LiveReminderResults, aLargeSnapshotIsDecodedAtThePictureSize)
{
    SavedFiles files;
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(kSnapshotColour);
    const QString path = files.photo + "/big.jpg";
    ASSERT_TRUE(big.save(path, "JPG"));
    UI_LiveReminder dialog;
    dialog.setFile(path, 0);
    // Checked without showReminder: setFile alone already fills the picture label. The 4000 by
    // 3000 source must come out at exactly the label's size.
    EXPECT_EQ(shownPicture(dialog).size(), label(dialog, "label_Photo")->size());
}

TEST(LiveReminderResults, aDurationOfZeroKeepsTheLastDuration)
{
    SavedFiles files;
    UI_LiveReminder dialog;
    dialog.setFile(files.recording("first", true), 65000);
    dialog.showReminder(UI_LiveReminder::kVideoSaved);
    QLabel* duration = label(dialog, "m_pTimeLabel");
    // The position is kept as well as the text, because the second setFile must neither rewrite
    // nor move the duration label.
    const QPoint at = duration->pos();
    dialog.setFile(files.recording("second", true), 0);
    dialog.showReminder(UI_LiveReminder::kRecordInterrupted);
    EXPECT_TRUE(duration->isVisibleTo(&dialog));
    EXPECT_EQ(duration->text(), "00:01:05");
    EXPECT_EQ(duration->pos(), at);
}

TEST(LiveReminderResults, anUnknownTypeKeepsTheContentsButShowsAndRestartsTheCount)
{
    SavedFiles files;
    UI_LiveReminder dialog;
    dialog.setFile(SavedFiles::picture(files.photo + "/shot.jpg", kSnapshotColour), 0);
    dialog.showReminder(UI_LiveReminder::kPhotoSaved);
    // Five ticks leave the count one short of hiding, so a count that merely continued would hide
    // the dialog at the next tick.
    uikit::fire(tick(dialog), 5);
    dialog.hide();
    // 7 lies outside the result types 0 to 4, so no text, picture or button may change.
    dialog.showReminder(7);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(label(dialog, "label_Title")->text(), trKey("Live Save Success"));
    EXPECT_EQ(label(dialog, "label_Text")->text(), trKey("Live Photo Saved"));
    // Ten ticks in all since the first result, but only five since the second: still being visible
    // proves the restart.
    uikit::fire(tick(dialog), 5);
    EXPECT_TRUE(dialog.isVisible()) << "the count started again";
    uikit::click(showButton(dialog));
    EXPECT_TRUE(dialog.isVisible()) << "the button of an unknown result does nothing";
}

TEST(LiveReminderCountdown, hidesAtTheSixthTickAndASecondResultRestartsTheCount)
{
    UI_LiveReminder dialog;
    QTimer* timer = tick(dialog);
    dialog.showReminder(UI_LiveReminder::kPhotoFailed);
    EXPECT_EQ(timer->interval(), 1000);
    // Five ticks must leave the dialog up and the sixth must hide it and stop the timer; checking
    // both sides pins the exact count.
    uikit::fire(timer, 5);
    EXPECT_TRUE(dialog.isVisible());
    uikit::fire(timer);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(timer->isActive());

    dialog.showReminder(UI_LiveReminder::kPhotoFailed);
    // Four ticks, then a new result, then five more: nine in all would be past the limit of six
    // had the count not started over.
    uikit::fire(timer, 4);
    dialog.showReminder(UI_LiveReminder::kRecordTooShort);
    EXPECT_EQ(label(dialog, "label_Text")->text(), trKey("Live Record too short"));
    uikit::fire(timer, 5);
    EXPECT_TRUE(dialog.isVisible());
    uikit::fire(timer);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(LiveReminderCountdown, closingLeavesTheCountRunningUntilItEnds)
{
    for (const char* how : {"pushButton_close", "pushButton_Show"}) {
        SCOPED_TRACE(how);
        UI_LiveReminder dialog;
        QTimer* timer = tick(dialog);
        dialog.showReminder(UI_LiveReminder::kRecordTooShort);  // its button only closes
        uikit::click(uikit::child<QPushButton>(&dialog, how));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(timer->isActive());
        // The remaining ticks reach a dialog that is already hidden: the sixth has to stop the
        // timer, and none may bring the dialog back.
        uikit::fire(timer, 6);
        EXPECT_FALSE(timer->isActive());
        EXPECT_FALSE(dialog.isVisible());
    }
}

// ---- opening the folder -----------------------------------------------------------------

struct OpenCase {
    const char* name;
    int nType;
    // Makes the file and answers the path given to setFile (files: the test's folders).
    QString (*make)(const SavedFiles& files);
    // True if the opener must be called. With bOpens and bError both false the button only closes
    // the dialog.
    bool bOpens;
    bool bError;  // the dialog could not open the folder and says so in the log
    const char* sFolder;  // "photo" or "video": the folder opened
};

// The rows share one set of folders, so a file made by an earlier row is still there for later
// ones. Rows that must not open anything cover two kinds: results whose button only closes, and
// paths that the dialog has to refuse and log.
const OpenCase kOpens[] = {
    {"snapshot", 0, [](const SavedFiles& f) { return SavedFiles::picture(f.photo + "/shot.jpg", kSnapshotColour); },
     true, false, "photo"},
    {"saved recording", 2, [](const SavedFiles& f) { return f.recording("clip", true); }, true, false, "video"},
    {"interrupted recording", 4, [](const SavedFiles& f) { return f.recording("cut", false); }, true, false, "video"},
    {"a \"..\" that stays inside", 0,
     [](const SavedFiles& f) {
         // The folder "day" has to exist for "day/.." to be a real way back; the path then
         // resolves to shot.jpg directly in the photo folder.
         QDir().mkpath(f.photo + "/day");
         SavedFiles::picture(f.photo + "/shot.jpg", kSnapshotColour);
         return f.photo + "/day/../shot.jpg";
     },
     true, false, "photo"},
    {"photo failed only closes", 1, [](const SavedFiles&) { return QString(); }, false, false, nullptr},
    {"too short only closes", 3, [](const SavedFiles&) { return QString(); }, false, false, nullptr},
    {"a name without \"/\"", 0, [](const SavedFiles&) { return QString("shot.jpg"); }, false, true, nullptr},
    {"backslashes only", 2, [](const SavedFiles&) { return QString("C:\\Users\\me\\Video\\clip.mp4"); }, false, true,
     nullptr},
    {"a file outside the folders", 0,
     [](const SavedFiles& f) { return SavedFiles::picture(f.elsewhere + "/shot.jpg", kSnapshotColour); }, false, true,
     nullptr},
    {"\"..\" out of the folder", 0,
     [](const SavedFiles& f) {
         // The file exists and its path begins with the photo folder's, so neither a check for
         // existence nor a comparison of prefixes would refuse it; only the resolved path shows
         // that it lies in the folder beside it.
         SavedFiles::picture(f.elsewhere + "/shot.jpg", kSnapshotColour);
         return f.photo + "/../elsewhere/shot.jpg";
     },
     false, true, nullptr},
    {"a link inside that leads outside", 2,
     [](const SavedFiles& f) {
         // Here the path has no ".." and lies in the video folder; just following the link reveals
         // the target outside.
         const QString target = SavedFiles::file(f.elsewhere + "/secret.mp4");
         QFile::link(target, f.video + "/link.mp4");
         return f.video + "/link.mp4";
     },
     false, true, nullptr},
    {"a missing file", 2, [](const SavedFiles& f) { return f.video + "/gone.mp4"; }, false, true, nullptr},
    {"a file the client does not write", 0, [](const SavedFiles& f) { return SavedFiles::file(f.photo + "/notes.txt"); },
     false, true, nullptr},
};

TEST(LiveReminderOpening, onlyTheFolderOfAFileTheClientSavedIsOpened)
{
    SavedFiles files;
    for (const OpenCase& c : kOpens) {
        SCOPED_TRACE(c.name);
        QStringList opened;
        // Takes the desktop's place: it notes the folder asked for and reports success, so no file
        // manager starts.
        UI_LiveReminder dialog(nullptr, [&opened](const QString& sFolder) {
            opened << sFolder;
            return true;
        });
        const QString path = c.make(files);
        // The rows that only close answer an empty path, and setFile is then not called at all, as
        // after a failed snapshot.
        if (!path.isEmpty())
            dialog.setFile(path, 1000);
        dialog.showReminder(c.nType);
        uikit::click(showButton(dialog));

        // Holds for every row: the click hides the dialog even when the folder is refused.
        EXPECT_FALSE(dialog.isVisible());
        if (c.bOpens) {
            const QString folder = QString(c.sFolder) == "photo" ? files.photo : files.video;
            EXPECT_EQ(opened, QStringList{folder});
            EXPECT_TRUE(testsupport::logContains(c.nType == 0 ? "PictureFile:" : "VideoFile:"));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        // Opening and refusing both stop the countdown. For "photo failed only closes" both flags
        // are false, so the timer must still be active.
        EXPECT_EQ(tick(dialog)->isActive(), !c.bOpens && !c.bError) << "only closing leaves the count running";
        if (c.bError) {
            EXPECT_TRUE(testsupport::logContains("Can't open the file folder, m_filePath:" + path.toStdString()));
        }
    }
}

TEST(LiveReminderOpening, theDesktopGetsTheFolderIntactWhateverItsName)
{
    // Characters a URL gives a meaning to: an unescaped "#" would start a fragment and cut the
    // path at "shots ", and "%20" or "%41" would turn into a space or an "A" if decoded once too
    // often.
    SavedFiles files("shots #1 100% done", "video %20 #x");
    uikit::UrlRecorder desktop({"file"});
    for (const QString& path : {SavedFiles::picture(files.photo + "/a #b %41.jpg", kSnapshotColour),
                                files.recording("clip #2", true)}) {
        SCOPED_TRACE(path.toStdString());
        desktop.clear();
        // No opener is passed, so the request goes through the desktop's own and ends in the
        // recorder.
        UI_LiveReminder dialog;
        dialog.setFile(path, 0);
        dialog.showReminder(path.endsWith(".jpg") ? UI_LiveReminder::kPhotoSaved : UI_LiveReminder::kVideoSaved);
        uikit::click(showButton(dialog));
        // ASSERT, because reading the first entry of an empty list below would be out of range.
        ASSERT_EQ(desktop.urls().size(), 1);
        const QUrl url = desktop.urls().at(0);
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.fragment().isEmpty()) << url.toString().toStdString();
        EXPECT_EQ(url.toLocalFile(), QFileInfo(path).absolutePath());
    }
}

}  // namespace
