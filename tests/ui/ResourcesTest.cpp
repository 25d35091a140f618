// The compiled-in images and translations: every picture the code and the pages name
// loads at its intended size, every translation key resolves in both languages of both
// brands, and the shared constants keep the values other parts depend on.

#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "deployment/Deployment.h"
#include "UiTestTables.h"

namespace {

// Holds the address of a constant, not a copy of its text, so the table can be built without
// reading a QString that belongs to another source. The text is read when a test follows the
// pointer, after static initialisation is done. The name is kept beside it because a failure
// message could not otherwise say which constant is meant.
struct NamedPath {
    const char* name;
    const QString* path;
};

// Two tests walk this table: one loads each path as it stands, the other loads its twin in the
// generic tree. The table is written by hand, so a new image constant is covered by both only once
// it has a row here. The text in quotes must match the identifier, as it is what a failure prints.
const NamedPath kImageConstants[] = {
    {"IMG_LOGIN_WAIT", &IMG_LOGIN_WAIT},
    {"IMG_LOGIN_APP_DOWNLOAD", &IMG_LOGIN_APP_DOWNLOAD},
    {"IMG_LOGIN_BACKGROUND", &IMG_LOGIN_BACKGROUND},
    {"IMG_LOGIN_BACKGROUND2", &IMG_LOGIN_BACKGROUND2},
    {"IMG_LOGIN_BACKGROUND3", &IMG_LOGIN_BACKGROUND3},
    {"IMG_LOGIN_BACKGROUND4", &IMG_LOGIN_BACKGROUND4},
    {"IMG_LOGIN_DEFAULT_USER", &IMG_LOGIN_DEFAULT_USER},
    {"IMG_LOGIN_ERROR", &IMG_LOGIN_ERROR},
    {"IMG_LOGIN_EYE", &IMG_LOGIN_EYE},
    {"IMG_LOGIN_EYEOFF", &IMG_LOGIN_EYEOFF},
    {"IMG_LOGIN_FOLDER_DOWN", &IMG_LOGIN_FOLDER_DOWN},
    {"IMG_LOGIN_PHONE", &IMG_LOGIN_PHONE},
    {"IMG_LOGIN_PWD", &IMG_LOGIN_PWD},
    {"IMG_LOGIN_REGION", &IMG_LOGIN_REGION},
    {"IMG_LOGIN_LOGO", &IMG_LOGIN_LOGO},
    {"IMG_MAIN_DEVICE_EMPTY", &IMG_MAIN_DEVICE_EMPTY},
    {"IMG_MAIN_DEVICE_NVR_OFF", &IMG_MAIN_DEVICE_NVR_OFF},
    {"IMG_MAIN_DEVICE_NVR_ON", &IMG_MAIN_DEVICE_NVR_ON},
    {"IMG_MAIN_DEVICE_OFF", &IMG_MAIN_DEVICE_OFF},
    {"IMG_MAIN_DEVICE_ON", &IMG_MAIN_DEVICE_ON},
    {"IMG_MAIN_MAX", &IMG_MAIN_MAX},
    {"IMG_MAIN_MAXED", &IMG_MAIN_MAXED},
    {"IMG_MAIN_MENUBAR", &IMG_MAIN_MENUBAR},
    {"IMG_MAIN_SEARCH", &IMG_MAIN_SEARCH},
    {"IMG_MSG_DEVICE", &IMG_MSG_DEVICE},
    {"IMG_MSG_EMPTY", &IMG_MSG_EMPTY},
    {"IMG_MSG_PIX_ERROR", &IMG_MSG_PIX_ERROR},
    {"IMG_MSG_CHECKED", &IMG_MSG_CHECKED},
    {"IMG_MSG_UNCHECKED", &IMG_MSG_UNCHECKED},
    {"IMG_MSG_MUTE_ON", &IMG_MSG_MUTE_ON},
    {"IMG_MSG_MUTE_OFF", &IMG_MSG_MUTE_OFF},
    {"IMG_MSG_PLAY", &IMG_MSG_PLAY},
    {"IMG_MSG_PAUSE", &IMG_MSG_PAUSE},
    {"IMG_DEVMANAGE_REBOOT_ENABLE", &IMG_DEVMANAGE_REBOOT_ENABLE},
    {"IMG_DEVMANAGE_REBOOT_DISABLE", &IMG_DEVMANAGE_REBOOT_DISABLE},
    {"IMG_DEVMANAGE_IPC_ONLINE", &IMG_DEVMANAGE_IPC_ONLINE},
    {"IMG_DEVMANAGE_IPC_OFFLINE", &IMG_DEVMANAGE_IPC_OFFLINE},
    {"IMG_DEVMANAGE_NVR_ONLINE", &IMG_DEVMANAGE_NVR_ONLINE},
    {"IMG_DEVMANAGE_NVR_OFFLINE", &IMG_DEVMANAGE_NVR_OFFLINE},
    {"IMG_PLAY_DSP1", &IMG_PLAY_DSP1},
    {"IMG_PLAY_DSP1_SELECTED", &IMG_PLAY_DSP1_SELECTED},
    {"IMG_PLAY_DSP4", &IMG_PLAY_DSP4},
    {"IMG_PLAY_DSP4_SELECTED", &IMG_PLAY_DSP4_SELECTED},
    {"IMG_PLAY_DSP6", &IMG_PLAY_DSP6},
    {"IMG_PLAY_DSP6_SELECTED", &IMG_PLAY_DSP6_SELECTED},
    {"IMG_PLAY_DSP8", &IMG_PLAY_DSP8},
    {"IMG_PLAY_DSP8_SELECTED", &IMG_PLAY_DSP8_SELECTED},
    {"IMG_PLAY_DSP9", &IMG_PLAY_DSP9},
    {"IMG_PLAY_DSP9_SELECTED", &IMG_PLAY_DSP9_SELECTED},
    {"IMG_PLAY_DSP13", &IMG_PLAY_DSP13},
    {"IMG_PLAY_DSP13_SELECTED", &IMG_PLAY_DSP13_SELECTED},
    {"IMG_PLAY_DSP16", &IMG_PLAY_DSP16},
    {"IMG_PLAY_DSP16_SELECTED", &IMG_PLAY_DSP16_SELECTED},
    {"IMG_PLAY_DSP25", &IMG_PLAY_DSP25},
    {"IMG_PLAY_DSP25_SELECTED", &IMG_PLAY_DSP25_SELECTED},
    {"IMG_PLAY_HQ", &IMG_PLAY_HQ},
    {"IMG_PLAY_SQ", &IMG_PLAY_SQ},
    {"IMG_PLAY_PTZ", &IMG_PLAY_PTZ},
    {"IMG_PLAY_PTZ_SELECTED", &IMG_PLAY_PTZ_SELECTED},
    {"IMG_PLAY_PHOTO", &IMG_PLAY_PHOTO},
    {"IMG_PLAY_PHOTO_FAIL", &IMG_PLAY_PHOTO_FAIL},
    {"IMG_PLAY_RECORD", &IMG_PLAY_RECORD},
    {"IMG_PLAY_RECORD_FAIL", &IMG_PLAY_RECORD_FAIL},
    {"IMG_PLAY_RECORDING", &IMG_PLAY_RECORDING},
    {"IMG_PLAY_ALARM", &IMG_PLAY_ALARM},
    {"IMG_PLAY_ALARMING", &IMG_PLAY_ALARMING},
    {"IMG_PLAY_EYE", &IMG_PLAY_EYE},
    {"IMG_PLAY_EYEOFF", &IMG_PLAY_EYEOFF},
    {"IMG_PLAY_FULLSCREEN", &IMG_PLAY_FULLSCREEN},
    {"IMG_PLAY_FULLSCREENING", &IMG_PLAY_FULLSCREENING},
    {"IMG_PLAY_MICROPHONE", &IMG_PLAY_MICROPHONE},
    {"IMG_PLAY_MICROPHONE_ON", &IMG_PLAY_MICROPHONE_ON},
    {"IMG_PLAY_SHUT", &IMG_PLAY_SHUT},
    {"IMG_PLAY_SOUND", &IMG_PLAY_SOUND},
    {"IMG_PLAY_SOUNDOFF", &IMG_PLAY_SOUNDOFF},
    {"IMG_PLAYBACK_1X", &IMG_PLAYBACK_1X},
    {"IMG_PLAYBACK_2X", &IMG_PLAYBACK_2X},
    {"IMG_PLAYBACK_4X", &IMG_PLAYBACK_4X},
    {"IMG_PLAYBACK_8X", &IMG_PLAYBACK_8X},
    {"IMG_PLAYBACK_16X", &IMG_PLAYBACK_16X},
    {"IMG_PLAYBACK_X2", &IMG_PLAYBACK_X2},
    {"IMG_PLAYBACK_X4", &IMG_PLAYBACK_X4},
    {"IMG_PLAYBACK_X8", &IMG_PLAYBACK_X8},
    {"IMG_PLAYBACK_CLOUD", &IMG_PLAYBACK_CLOUD},
    {"IMG_PLAYBACK_CLOUD1", &IMG_PLAYBACK_CLOUD1},
    {"IMG_PLAYBACK_SD", &IMG_PLAYBACK_SD},
    {"IMG_PLAYBACK_SD1", &IMG_PLAYBACK_SD1},
    {"IMG_PLAYBACK_CONTINUE", &IMG_PLAYBACK_CONTINUE},
    {"IMG_PLAYBACK_PAUSE", &IMG_PLAYBACK_PAUSE},
    {"IMG_PLAYBACK_INCREASE", &IMG_PLAYBACK_INCREASE},
    {"IMG_PLAYBACK_DECREASE", &IMG_PLAYBACK_DECREASE},
    {"IMG_PLAYBACK_REFRESH_VOD", &IMG_PLAYBACK_REFRESH_VOD},
    {"IMG_PLAYBACK_REFRESH_TIPS", &IMG_PLAYBACK_REFRESH_TIPS},
    {"IMG_PLAYBACK_RETRY_TIPS", &IMG_PLAYBACK_RETRY_TIPS},
    {"IMG_DISABLE_1X", &IMG_DISABLE_1X},
    {"IMG_DISABLE_2X", &IMG_DISABLE_2X},
    {"IMG_DISABLE_4X", &IMG_DISABLE_4X},
    {"IMG_DISABLE_8X", &IMG_DISABLE_8X},
    {"IMG_DISABLE_16X", &IMG_DISABLE_16X},
    {"IMG_DISABLE_X2", &IMG_DISABLE_X2},
    {"IMG_DISABLE_X4", &IMG_DISABLE_X4},
    {"IMG_DISABLE_X8", &IMG_DISABLE_X8},
    {"IMG_DISABLE_HQ", &IMG_DISABLE_HQ},
    {"IMG_DISABLE_SQ", &IMG_DISABLE_SQ},
    {"IMG_DISABLE_PTZ", &IMG_DISABLE_PTZ},
    {"IMG_DISABLE_RECORD", &IMG_DISABLE_RECORD},
    {"IMG_DISABLE_REFRESH_VOD", &IMG_DISABLE_REFRESH_VOD},
    {"IMG_DISABLE_ALARM", &IMG_DISABLE_ALARM},
    {"IMG_DISABLE_CLOSE", &IMG_DISABLE_CLOSE},
    {"IMG_DISABLE_CONTINUE", &IMG_DISABLE_CONTINUE},
    {"IMG_DISABLE_DECREASE", &IMG_DISABLE_DECREASE},
    {"IMG_DISABLE_INCREASE", &IMG_DISABLE_INCREASE},
    {"IMG_DISABLE_EYE", &IMG_DISABLE_EYE},
    {"IMG_DISABLE_INTERCOM", &IMG_DISABLE_INTERCOM},
    {"IMG_DISABLE_PHOTO", &IMG_DISABLE_PHOTO},
    {"IMG_DISABLE_SOUNDOFF", &IMG_DISABLE_SOUNDOFF},
};

// Resource paths that the designer forms and the pages name directly.
const char* const kPathsNamedByPages[] = {
    ":/img/icon/Login/close.png",
    ":/img/icon/Login/copy.png",
    ":/img/icon/Login/eyeoff.png",
    ":/img/icon/Login/max.png",
    ":/img/icon/Login/min.png",
    ":/img/icon/Login/rightArrow.png",
    ":/img/icon/mainWindow/Msg/PageLeft.png",
    ":/img/icon/mainWindow/Msg/PageRight.png",
    ":/img/icon/mainWindow/Msg/unchecked.png",
    ":/img/icon/mainWindow/Msg/whiteRefresh.png",
    ":/img/icon/mainWindow/Service.png",
    ":/img/icon/mainWindow/close.png",
    ":/img/icon/mainWindow/copy.png",
    ":/img/icon/mainWindow/devicemanage/close.png",
    ":/img/icon/mainWindow/max.png",
    ":/img/icon/mainWindow/min.png",
    ":/img/icon/mainWindow/play/Record.png",
    ":/img/icon/mainWindow/play/fullscreen.png",
    ":/img/icon/mainWindow/play/photo.png",
    ":/img/icon/mainWindow/play/sound.png",
    ":/img/icon/mainWindow/playback/1x.png",
    ":/img/icon/mainWindow/playback/CalendarIcon.png",
    ":/img/icon/mainWindow/playback/Cloud1.png",
    ":/img/icon/mainWindow/playback/RefreshTips.png",
    ":/img/icon/mainWindow/playback/RefreshVod.png",
    ":/img/icon/mainWindow/playback/RetryTips.png",
    ":/img/icon/mainWindow/playback/SD.png",
    ":/img/icon/mainWindow/playback/arrow_left.png",
    ":/img/icon/mainWindow/playback/arrow_right.png",
    ":/img/icon/mainWindow/playback/continue.png",
    ":/img/icon/mainWindow/playback/cursor.png",
    ":/img/icon/mainWindow/playback/decrease.png",
    ":/img/icon/mainWindow/playback/disable/1xD.png",
    ":/img/icon/mainWindow/playback/increase.png",
    ":/img/icon/mainWindow/playback/vodBackground.png",
    ":/img/icon/mainWindow/playback/why.png",
    ":/img/icon/mainWindow/refresh.png",
    ":/imgnavlo/navloicon/Login/Loginwait.png",
    ":/imgnavlo/navloicon/Login/appDownload.png",
    ":/imgnavlo/navloicon/Login/background.png",
    ":/imgnavlo/navloicon/Login/background2.png",
    ":/imgnavlo/navloicon/Login/background3.png",
    ":/imgnavlo/navloicon/Login/background4.png",
    ":/imgnavlo/navloicon/Login/defaultUserIcon.png",
    ":/imgnavlo/navloicon/Login/error.png",
    ":/imgnavlo/navloicon/Login/eye.png",
    ":/imgnavlo/navloicon/Login/eyeoff.png",
    ":/imgnavlo/navloicon/Login/folder-down.png",
    ":/imgnavlo/navloicon/Login/phone.png",
    ":/imgnavlo/navloicon/Login/pwd.png",
    ":/imgnavlo/navloicon/Login/quarn.png",
    ":/imgnavlo/navloicon/Login/region.png",
    ":/imgnavlo/navloicon/mainWindow/Msg/Device.png",
    ":/imgnavlo/navloicon/mainWindow/Msg/Empty.png",
    ":/imgnavlo/navloicon/mainWindow/Msg/PixError.png",
    ":/imgnavlo/navloicon/mainWindow/Msg/checked.png",
    ":/imgnavlo/navloicon/mainWindow/Msg/unchecked.png",
    ":/imgnavlo/navloicon/mainWindow/TreeFold.png",
    ":/imgnavlo/navloicon/mainWindow/TreeUnfold.png",
    ":/imgnavlo/navloicon/mainWindow/deviceEmpty.png",
    ":/imgnavlo/navloicon/mainWindow/deviceNVROff.png",
    ":/imgnavlo/navloicon/mainWindow/deviceNVROn.png",
    ":/imgnavlo/navloicon/mainWindow/deviceOFF.png",
    ":/imgnavlo/navloicon/mainWindow/deviceON.png",
    ":/imgnavlo/navloicon/mainWindow/devicemanage/Reboot_disable.png",
    ":/imgnavlo/navloicon/mainWindow/devicemanage/Reboot_enable.png",
    ":/imgnavlo/navloicon/mainWindow/devicemanage/ipcOffline.png",
    ":/imgnavlo/navloicon/mainWindow/devicemanage/ipcOnline.png",
    ":/imgnavlo/navloicon/mainWindow/devicemanage/nvrOffline.png",
    ":/imgnavlo/navloicon/mainWindow/devicemanage/nvrOnline.png",
    ":/imgnavlo/navloicon/mainWindow/edit_path.png",
    ":/imgnavlo/navloicon/mainWindow/live.png",
    ":/imgnavlo/navloicon/mainWindow/max.png",
    ":/imgnavlo/navloicon/mainWindow/maxed.png",
    ":/imgnavlo/navloicon/mainWindow/menubar.png",
    ":/imgnavlo/navloicon/mainWindow/open_path.png",
    ":/imgnavlo/navloicon/mainWindow/play/PTZHigh.png",
    ":/imgnavlo/navloicon/mainWindow/play/PTZHighSelected.png",
    ":/imgnavlo/navloicon/mainWindow/play/PTZUP.png",
    ":/imgnavlo/navloicon/mainWindow/play/PhotoFail.png",
    ":/imgnavlo/navloicon/mainWindow/play/RecordFail.png",
    ":/imgnavlo/navloicon/mainWindow/playback/Calendar1.png",
    ":/imgnavlo/navloicon/mainWindow/playback/RefreshTips.png",
    ":/imgnavlo/navloicon/mainWindow/playback/RetryTips.png",
    ":/imgnavlo/navloicon/mainWindow/search.png",
};

// Puts one failure on each line. The tests stream the result into an EXPECT, and gtest evaluates
// that part only when the check fails, so a passing test never builds the text.
QString describe(const QStringList& failures)
{
    return failures.join('\n');
}

}  // namespace

// Goes from the table to the resources: each row is tried once for each tree it lists, so a row
// marked for both trees gives two loads and up to two failures. The size is compared too, because
// a picture of the wrong size still loads and would show up only as a scaled or blurred icon.
TEST(CompiledImages, everyTableRowLoadsInEachOfItsTreesAtItsSize)
{
    const QList<ImageRow> rows = readImageTable();
    // An unreadable table comes back as an empty list. Without this stop the loops would run zero
    // times and the test would pass having checked nothing.
    ASSERT_FALSE(rows.isEmpty()) << "image table not readable: " << OMBREL_IMAGE_TABLE;
    QStringList failures;
    for (const ImageRow& row : rows) {
        for (const QString& root : row.roots) {
            // The row holds only the part below the tree root. For example, root "img/icon" and
            // sPath "Login/close.png" give ":/img/icon/Login/close.png", the form in which the
            // pages name it.
            const QString path = ":/" + root + "/" + row.sPath;
            const QImage image(path);
            // The null test has to come first. A null image reports 0x0, so a missing file would
            // otherwise be listed as a picture of the wrong size.
            if (image.isNull())
                failures << path + " does not load";
            else if (image.size() != row.size)
                failures << QString("%1 is %2x%3, wanted %4x%5")
                                .arg(path)
                                .arg(image.width())
                                .arg(image.height())
                                .arg(row.size.width())
                                .arg(row.size.height());
        }
    }
    // Checked once after the loops, so that a single run lists every bad picture and does not end
    // at the first.
    EXPECT_TRUE(failures.isEmpty()) << describe(failures).toStdString();
}

TEST(CompiledImages, bothTreesHoldEveryBrandImage)
{
    // The generic tree of the forms carries every file of the brand tree as well.
    QStringList missing;
    // Derives the second path from the first, so no second table has to be kept in step. The test
    // asks only whether the twin loads; its size is a matter for the image table test above.
    for (const NamedPath& constant : kImageConstants) {
        // A copy is needed here, since replace() changes the string in place and the shared
        // constant must stay as it is.
        QString generic = *constant.path;
        // For example, ":/imgnavlo/navloicon/mainWindow/max.png" becomes
        // ":/img/icon/mainWindow/max.png". A path without the brand prefix passes through
        // unchanged and would then be tested against itself; everyImageConstantLoads reports such
        // a constant.
        generic.replace(":/imgnavlo/navloicon/", ":/img/icon/");
        if (QImage(generic).isNull())
            missing << generic;
    }
    EXPECT_TRUE(missing.isEmpty()) << describe(missing).toStdString();
}

// Checks two things in order: the constant lies in the brand tree, and the picture behind it
// loads. The first matters beyond this test, because bothTreesHoldEveryBrandImage relies on that
// prefix when it swaps the trees. A constant is reported for one reason only, the prefix being
// tested first.
TEST(CompiledImages, everyImageConstantLoads)
{
    QStringList failures;
    for (const NamedPath& constant : kImageConstants) {
        if (!constant.path->startsWith(":/imgnavlo/navloicon/"))
            failures << QString("%1 = %2 is outside the brand tree").arg(constant.name, *constant.path);
        else if (QImage(*constant.path).isNull())
            failures << QString("%1 = %2 does not load").arg(constant.name, *constant.path);
    }
    EXPECT_TRUE(failures.isEmpty()) << describe(failures).toStdString();
}

// Covers the paths that are written out as literals and so have no constant the compiler could
// check. A renamed picture leaves such a literal compiling as before, and only loading it shows
// the break. When a form or a page names a new path, it needs an entry in the list above.
TEST(CompiledImages, everyPathNamedByFormsAndPagesLoads)
{
    QStringList failures;
    for (const char* path : kPathsNamedByPages) {
        if (QImage(QString::fromLatin1(path)).isNull())
            failures << path;
    }
    EXPECT_TRUE(failures.isEmpty()) << describe(failures).toStdString();
}

// Style sheets carry picture paths inside their text, where neither the compiler nor the image
// constants reach them. The test pulls each path out with a pattern and loads it like any other
// resource.
TEST(CompiledImages, imagesInsideStyleSheetsLoad)
{
    // Pointers again, so no sheet is copied. A sheet that names a picture has to be added here by
    // hand to be covered.
    const QString* sheets[] = {&STYLE_DEVICE_TREE,     &STYLE_FOLDER_EDIT_BUTTON,      &STYLE_FOLDER_OPEN_BUTTON,
                               &STYLE_MENUBAR_LIVE,    &STYLE_MENUBAR_LIVE_SELECTED,   &STYLE_MENUBAR_PLAYBACK,
                               &STYLE_MENUBAR_PLAYBACK_SELECTED, &STYLE_MENUBAR_MESSAGE, &STYLE_MENUBAR_MESSAGE_SELECTED,
                               &STYLE_MENUBAR_DEVICE,  &STYLE_MENUBAR_DEVICE_SELECTED, &STYLE_PTZ_PAD_DEFAULT,
                               &STYLE_PTZ_PAD_UP,      &STYLE_PTZ_PAD_DOWN,            &STYLE_PTZ_PAD_LEFT,
                               &STYLE_PTZ_PAD_RIGHT,   &STYLE_PTZ_SPEED_HIGH,          &STYLE_PTZ_SPEED_HIGH_SELECTED,
                               &STYLE_PTZ_SPEED_MID,   &STYLE_PTZ_SPEED_MID_SELECTED,  &STYLE_PTZ_SPEED_LOW,
                               &STYLE_PTZ_SPEED_LOW_SELECTED};
    // Group 1 is the resource path without its wrapper: "url(:/img/icon/a.png)" yields
    // ":/img/icon/a.png". The path has to start with ":/" directly after the bracket, so the
    // unquoted form is the one that is matched.
    const QRegularExpression url(R"(url\((:/[^)]+)\))");
    QStringList failures;
    // Counts the paths over all sheets together. It guards the pattern itself: if the sheets
    // changed their way of writing urls and nothing matched, the failure list would stay empty and
    // only this number would tell.
    int found = 0;
    for (const QString* sheet : sheets) {
        auto it = url.globalMatch(*sheet);
        // One sheet can name several pictures, for instance one for each state of a widget, so the
        // iterator is run to its end.
        while (it.hasNext()) {
            const QString path = it.next().captured(1);
            ++found;
            if (QImage(path).isNull())
                failures << path;
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_TRUE(failures.isEmpty()) << describe(failures).toStdString();
}

// Reads the licence from the compiled-in resources and not from the source tree, so it fails when
// the text is left out of the program even though the file still exists on disk.
TEST(CompiledImages, iconSetLicenceTravelsWithTheImages)
{
    QFile licence(":/licenses/tabler-icons-LICENSE.txt");
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    EXPECT_TRUE(licence.readAll().contains("MIT License"));
}

// The two constants end in ".qm.qm", while loadTranslation() builds names with a single ".qm".
// This works because QTranslator::load() tries shorter names when a file is not found: it cuts the
// name at its last "_" or "." and looks again, so "x.qm.qm" reaches "x.qm". Changing the constants
// or the search delimiters affects this path.
TEST(Translations, constantsWithDoubleSuffixLoadTheCompiledFiles)
{
    const struct {
        const QString* file;
        const char* title;
    } cases[] = {
        {&TRANSLATION_ZH_CN_FILE, "网络连接断开"},
        {&TRANSLATION_EN_US_FILE, "Network error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file->toStdString());
        EXPECT_TRUE(c.file->endsWith(".qm.qm"));
        QTranslator translator;
        ASSERT_TRUE(translator.load(*c.file));
        // A successful load does not tell which name the search ended on. The title does, as it
        // differs between the two languages. The translator is asked directly and never installed,
        // so no later test sees its texts.
        EXPECT_EQ(translator.translate("QObject", "Network Error Title"), QString::fromUtf8(c.title));
    }
}

// Takes the keys from the source table but the texts from the compiled files, so it notices a
// table row that never made it into a .qm file. Four files are checked, two brands times two
// languages, and each key is looked up in each file that loads.
TEST(Translations, everyKeyResolvesInBothLanguagesOfBothBrands)
{
    const QList<TextRow> rows = readTextTable();
    ASSERT_FALSE(rows.isEmpty()) << "text table not readable: " << OMBREL_TEXT_TABLE;
    // Texts that are the same in every language: names, addresses, an identifier.
    const QSet<QString> languageNeutral = {"Title%1", "Quarn Mail", "Quarn Official Web", "Quarn PC Guide", "Uuid"};
    // One character between U+4E00 and U+9FA5 is enough to count a text as Chinese, so mixed texts
    // such as "Navlo官网" pass. The same pattern serves the other way round for English, where a
    // single such character is a failure.
    const QRegularExpression cjk(QString::fromUtf8("[\u4E00-\u9FA5]"));
    QStringList failures;
    for (const char* brand : {"Navlo", "Wex"}) {
        for (const char* language : {"zh_CN", "en_US"}) {
            std::unique_ptr<QTranslator> translator(loadTranslation(brand, language));
            // Noted and skipped, not asserted, so the remaining files are still examined and
            // appear in the same report.
            if (!translator) {
                failures << QString("%1_%2.qm does not load").arg(brand, language);
                continue;
            }
            const bool chinese = QString(language) == "zh_CN";
            for (const TextRow& row : rows) {
                // translate() returns an empty string for a key it does not know, unlike trKey(),
                // which falls back to the key. Asking the translator directly is what makes a
                // missing entry visible here.
                const QString text = translator->translate("QObject", row.sKey.toUtf8().constData());
                // All three values go into one arg() call, which fills the markers in a single
                // pass. Keys can contain "%1" themselves, as "Title%1" does, and chained calls
                // could put a later value into the key.
                const QString where = QString("%1_%2 \"%3\"").arg(brand, language, row.sKey);
                // The order of the branches decides the message, and each key gets one at most.
                // Emptiness comes first, because an empty text would also count as not Chinese. A
                // "{" left in the text means that a brand name was not filled in. The
                // language-neutral keys are excused from the Chinese check alone.
                if (text.isEmpty())
                    failures << where + " has no text";
                else if (text.contains('{'))
                    failures << where + " keeps a brand placeholder: " + text;
                else if (chinese && !languageNeutral.contains(row.sKey) && !text.contains(cjk))
                    failures << where + " is not Chinese: " + text;
                else if (!chinese && text.contains(cjk))
                    failures << where + " is not English: " + text;
            }
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << describe(failures).toStdString();
}

// Works on the source table, before any file is compiled. The code fills these texts with arg(),
// and arg() can place a value only where the marker stands, so a translation that dropped "%1"
// would show its sentence without the number or name.
TEST(Translations, placeholdersOfAKeySurviveInEveryLanguage)
{
    QStringList failures;
    for (const TextRow& row : readTextTable()) {
        // The window title takes an empty argument; its text is the product name alone.
        if (row.sKey == "Title%1")
            continue;
        for (const char* marker : {"%1", "%2"}) {
            if (!row.sKey.contains(marker))
                continue;
            // Both columns have to keep the marker. The key "Login GetCodeAgain%1", for example,
            // needs "%1" in its English and in its Chinese text. As above, key and marker are
            // filled in by one arg() call because the key holds a marker of its own.
            if (!row.sEnglish.contains(marker) || !row.sChinese.contains(marker))
                failures << QString("\"%1\" loses %2").arg(row.sKey, marker);
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << describe(failures).toStdString();
}

// The previous tests would pass if both brands were built from the same names. Here one key,
// "QuarnCom", has to give a different text for Navlo and for Wex. The row for "Title%1" also pins
// the bare product name, the reason why the marker test leaves that key out.
TEST(Translations, brandFilesCarryTheirOwnNames)
{
    const struct {
        const char* brand;
        const char* language;
        const char* key;
        const char* text;
    } cases[] = {
        {"Navlo", "en_US", "QuarnCom", "Navlo Official Website"},
        {"Wex", "en_US", "QuarnCom", "Wex Official Website"},
        {"Navlo", "zh_CN", "QuarnCom", "Navlo官网"},
        {"Navlo", "en_US", "Title%1", "ombrel"},
        {"Navlo", "en_US", "Login Next", "Welcome to ombrel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.brand) + "_" + c.language + " " + c.key);
        std::unique_ptr<QTranslator> translator(loadTranslation(c.brand, c.language));
        ASSERT_TRUE(translator);
        EXPECT_EQ(translator->translate("QObject", c.key), QString::fromUtf8(c.text));
    }
}

// Checks the route the program itself takes: trKey() through the application's installed
// translators, not a direct call on one translator. Only EXPECT checks stand between installing
// and removing, so a failed one still lets the test reach the removal.
TEST(Translations, keysResolveThroughTheInstalledTranslatorInContextQObject)
{
    std::unique_ptr<QTranslator> translator(loadTranslation("Navlo", "zh_CN"));
    ASSERT_TRUE(translator);
    // The application keeps only the pointer and does not own the translator, so the unique_ptr
    // has to outlive its use.
    QCoreApplication::installTranslator(translator.get());
    EXPECT_EQ(trKey("Network Error Tips"), QString::fromUtf8("网络连接断开，请检查网络状态后重试"));
    // The Chinese text still carries "%1" when trKey() returns it, and arg() fills it afterwards.
    // Filling the key first would change the key, and the lookup would find nothing.
    EXPECT_EQ(trKey("Login GetCodeAgain%1").arg("(120s)"), QString::fromUtf8("重新获取(120s)"));
    // A key without a translation is shown as it stands.
    EXPECT_EQ(trKey("Copied Failed"), QString("Copied Failed"));
    // Another context finds nothing: forms translate their own placeholders.
    EXPECT_EQ(QCoreApplication::translate("UI_NetworkTips", "Network Error Title"), QString("Network Error Title"));
    // Translators are global to the process. Left installed, this one would give Chinese texts to
    // whichever test runs next.
    QCoreApplication::removeTranslator(translator.get());
}

// Each row is run against both patterns. Over these rows they differ only for characters from
// U+4E00 to U+9FA5, which the nickname takes and the login does not.
TEST(SharedConstants, loginPatternAcceptsTheListedSetOnly)
{
    const QRegularExpression login(LOGIN_INPUT_PATTERN);
    const QRegularExpression nickname(NICKNAME_PATTERN);
    // An invalid expression matches nothing, so the rows that expect false would pass for the
    // wrong reason. Validity is therefore settled first.
    ASSERT_TRUE(login.isValid());
    ASSERT_TRUE(nickname.isValid());
    // The rows sit on the edges: U+9FA5 is the last character taken and U+9FA6 the first refused.
    // The row "a\n" is there because "$" in a pattern also matches before a final newline. In the
    // row with "Ab1" the literal is split, since a hex escape would otherwise swallow those
    // letters and digits as well.
    const struct {
        const char* text;
        bool login;
        bool nickname;
    } cases[] = {
        {"", false, false},
        {"a b", false, false},
        {"a\n", false, false},
        {"aZ9~\xC2\xA5\"", true, true},                      // letter, digit, tilde, yen, quote
        {"~!/@#$%^&*()-_=+|[{}]\\;:',<.>", true, true},      // the other marks
        {"\xE4\xB8\xAD", false, true},                       // U+4E2D
        {"\xE4\xB8\x80\xE9\xBE\xA5" "Ab1", false, true},      // U+4E00 and U+9FA5 with letters
        {"\xE9\xBE\xA6", false, false},                      // U+9FA6, above the range
        {"\xE2\x82\xAC", false, false},                      // euro sign, not in the set
        {"?", false, false},
        {"`", false, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        // hasMatch() searches anywhere in the text. That "a b" is refused thus shows that the
        // pattern is anchored at both ends and not content with the "a".
        EXPECT_EQ(login.match(text).hasMatch(), c.login);
        EXPECT_EQ(nickname.match(text).hasMatch(), c.nickname);
    }
}

// The label is the day as two digits each for year, month and day, followed by "01", in brackets.
// Thirty seconds before midnight on 15 December 2026 must still give 261215, with no rounding to
// the next day.
TEST(SharedConstants, buildLabelKeepsTheStartDay)
{
    const QDateTime lateEvening(QDate(2026, 12, 15), QTime(23, 59, 30));
    EXPECT_EQ(makeBuildLabel(lateEvening), QString("(26121501)"));
    // The real label depends on a day the test cannot know, so only its shape is checked: six
    // digits, then "01", with nothing before or after the brackets.
    EXPECT_TRUE(QRegularExpression(R"(\A\(\d{6}01\)\z)").match(BUILD_LABEL).hasMatch()) << BUILD_LABEL.toStdString();
}

// QColor takes eight hex digits as alpha, red, green, blue. Were FF D7 00 10 read with alpha last,
// the alpha would be 0x10 and the colour nearly transparent. Alpha needs its own check, because
// rgb() reports an opaque value whatever the alpha is.
TEST(SharedConstants, accentColourIsOpaqueRedWithAlphaFirst)
{
    EXPECT_EQ(ACCENT_COLOR.alpha(), 0xFF);
    EXPECT_EQ(ACCENT_COLOR.rgb() & 0xFFFFFF, 0xD70010u);
}

// Points the program at a deployment file of its own through the environment, checks the lookups,
// then puts the former state back. The checks in between are EXPECT, not ASSERT, because an early
// return would leave later tests with the temporary file's settings.
TEST(SharedConstants, serverDomainPicksTheRegionAndFallsBackToCn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("deployment.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"account_server":{"regions":{"cn":"https://cn.test","eu":"https://eu.test",)"
              R"("utest":"https://utest.test"}}})");
    // Closing writes the buffered text to disk. It has to happen before reload(), or the file
    // could be read while still empty.
    out.close();
    // Saved before it is overwritten. An unset variable and an empty one both come back as an
    // empty array, and the end of the test treats both as unset.
    const QByteArray previous = qgetenv("OMBREL_DEPLOYMENT");
    qputenv("OMBREL_DEPLOYMENT", file.toUtf8());
    // The variable alone changes nothing for settings that are already loaded, so the reload has
    // to follow qputenv().
    deployment::reload();

    EXPECT_EQ(serverDomain("eu"), QString("https://eu.test"));
    EXPECT_EQ(serverDomain("utest"), QString("https://utest.test"));
    // An unknown region and an empty one both end at the "cn" entry, so the caller gets an address
    // in either case.
    EXPECT_EQ(serverDomain("xx"), QString("https://cn.test"));
    EXPECT_EQ(serverDomain(""), QString("https://cn.test"));
    EXPECT_EQ(customerServiceChatAddress(), QString()) << "absent from this installation";

    if (previous.isEmpty())
        qunsetenv("OMBREL_DEPLOYMENT");
    else
        qputenv("OMBREL_DEPLOYMENT", previous);
    // Reloaded once more after the variable is back, so the addresses ending in ".test" do not
    // stay in memory.
    deployment::reload();
}
