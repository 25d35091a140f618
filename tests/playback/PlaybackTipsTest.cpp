// The three widgets that tell a playback window's state: the tip page that covers a window
// without video, the overlay over the video, and the modal no-recording explanation.
// Texts are checked against the key table in both languages and, for a few rows, against
// the literal wording a user reads.

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"
#include "UiKit.h"

namespace {

// Looks for a label first and a button second, so one helper serves both kinds of text. A missing
// widget has to be reported as a failure here, because the null string returned afterwards equals
// an empty one and would satisfy a row that expects no text.
QString text(const QWidget& root, const char* name)
{
    if (auto* label = root.findChild<QLabel*>(name))
        return label->text();
    if (auto* button = root.findChild<QPushButton*>(name))
        return button->text();
    ADD_FAILURE() << "no label or button " << name;
    return QString();
}

QString currentPage(const QWidget& root)
{
    auto* stack = uikit::child<QStackedWidget>(&root, "stackedWidget");
    // An empty name stands for a missing stack or a stack without pages; it matches no page name
    // in the tables, so the caller's comparison fails instead of crashing.
    return stack && stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
}

QImage iconPicture(const QIcon& icon)
{
    // QImage equality compares pixels, so both sides are drawn at one size and brought to one
    // format before they are compared.
    return icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Which of the two button pictures the button carries.
QString iconName(const QPushButton* button)
{
    // A QIcon has no name to ask for, so the button's picture is compared with the two candidates
    // drawn the same way.
    const QImage shown = iconPicture(button->icon());
    if (shown == iconPicture(QIcon(IMG_PLAYBACK_REFRESH_TIPS)))
        return "refresh";
    if (shown == iconPicture(QIcon(IMG_PLAYBACK_RETRY_TIPS)))
        return "retry";
    // Also the answer for a button without an icon, as long as both candidate pictures load.
    return "other";
}

QString tr(const char* key)
{
    // A null key gives a null QString, which compares equal to the empty text of a label. That
    // lets nullptr in a row mean "expects no text".
    return key ? trKey(key) : QString();
}

// ---- tip page ---------------------------------------------------------------------------

struct TipRow {
    // The number handed to SetTipsType; the tables and tests below use the bare values, so
    // renumbering the types means changing them here too.
    int type;
    const char* page;
    const char* title;   // label_Text, or label_VodEmpty on the empty page
    const char* tips;    // nullptr: empty
    const char* button;  // nullptr: hidden
    const char* icon;    // after a type that left the form's icon; nullptr: not checked
};

// Title and tips keys do not always pair up: types 12 and 14 have titles of their own but share
// the tips of type 13. Type 13 shows a button yet has no icon to check, because it sets none and
// keeps whatever was there; a test below covers that with a type set before it.
const TipRow kTipRows[] = {
    {0, "page_Loading", "Vod ChooseDevice", nullptr, nullptr, nullptr},
    {1, "page_Loading", "Vod SD ERROR10", "Vod SD ERROR10 Tips", nullptr, nullptr},
    {2, "page_Loading", "Vod Cloud ERROR1", "Vod Cloud ERROR1 Tips", "Vod Refresh Tips", "refresh"},
    {3, "page_Loading", "Vod NotSupport", "Vod NotSupport Tips", nullptr, nullptr},
    {4, "page_Loading", "Vod Error", "Vod Error Tips", nullptr, nullptr},
    {5, "page_Loading", "Vod OverLimit", nullptr, nullptr, nullptr},
    {6, "page_Loading", "Vod Pause", nullptr, nullptr, nullptr},
    {7, "page_Loading", "Vod End", nullptr, "Vod Reload Tips", "retry"},
    {8, "page_VodEmpty", "Vod Empty", nullptr, nullptr, nullptr},
    {9, "page_Loading", "Vod SD ERROR9", "Vod SD ERROR9 Tips", nullptr, nullptr},
    {10, "page_Loading", "Vod SD ERROR1", "Vod SD ERROR1 Tips", "Vod Refresh Tips", "retry"},
    {11, "page_Loading", "Vod SD ERROR2", "Vod SD ERROR2 Tips", nullptr, nullptr},
    {12, "page_Loading", "Vod SD ERROR3", "Vod SD ERROR4 Tips", "Vod Refresh Tips", "refresh"},
    {13, "page_Loading", "Vod SD ERROR4", "Vod SD ERROR4 Tips", "Vod Refresh Tips", nullptr},
    {14, "page_Loading", "Vod SD ERROR5", "Vod SD ERROR4 Tips", nullptr, nullptr},
    {15, "page_Loading", "Vod SD ERROR6", "Vod SD ERROR6 Tips", nullptr, nullptr},
    {16, "page_Loading", "Vod SD ERROR7", "Vod SD ERROR7 Tips", nullptr, nullptr},
    {17, "page_Loading", "Vod SD ERROR8", "Vod SD ERROR8 Tips", nullptr, nullptr},
};

TEST(PlaybackTips, eachTypeShowsItsPageTextsAndButtonInBothLanguages)
{
    for (const QString& language : uikit::languages()) {
        // The scope comes before the widget, so the page is built and filled in the language that
        // tr() uses for the expected texts.
        uikit::LanguageScope scope(language);
        for (const TipRow& row : kTipRows) {
            SCOPED_TRACE(language.toStdString() + " type " + std::to_string(row.type));
            UI_PlaybackTips tips;  // fresh each time: the row alone decides what shows
            tips.resize(379, 195);
            tips.show();
            tips.SetTipsType(row.type);
            EXPECT_EQ(currentPage(tips), row.page);
            // Type 8 is the one row whose title sits in a different label, on a different page;
            // reading label_Text there would check a label the user does not see.
            const bool bEmptyPage = row.type == UI_PlaybackTips::kEmpty;
            EXPECT_EQ(text(tips, bEmptyPage ? "label_VodEmpty" : "label_Text"), tr(row.title));
            EXPECT_EQ(text(tips, "label_Tips"), tr(row.tips));
            auto* retry = uikit::child<QPushButton>(&tips, "pushButton_Retry");
            ASSERT_TRUE(retry);
            // isHidden asks for the button's own flag. isVisible would also be false when the
            // button's page is not the current one, so it could not tell a button that was hidden
            // from one merely out of sight.
            EXPECT_EQ(!retry->isHidden(), row.button != nullptr);
            if (row.button) {
                EXPECT_EQ(retry->text(), tr(row.button));
            }
            // Only rows that name an icon are compared; iconName would answer "other" for a
            // picture that is neither of the two.
            if (row.icon) {
                EXPECT_EQ(iconName(retry), row.icon);
            }
            EXPECT_EQ(uikit::rawKeysShown(&tips), QStringList());
        }
    }
}

TEST(PlaybackTips, aUserReadsTheWordingOfTheTitlesAndButtons)
{
    // The test above looks its expected texts up by key, so a wrong entry in the key table would
    // agree with itself. These literals pin the wording independently of the table.
    const struct {
        const char* language;
        int type;
        const char* title;
        const char* button;
    } rows[] = {
        {"en-US", 0, "Please select a device", nullptr},
        {"zh-CN", 0, "请选择设备", nullptr},
        {"en-US", 2, "Cloud storage service", "Try Again"},
        {"en-US", 7, "Video Ended", "Play Again"},
        {"zh-CN", 7, "视频播放结束", "重新播放"},
        {"en-US", 10, "No SD card", "Try Again"},
        {"zh-CN", 13, "SD卡异常", "重试"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.type));
        uikit::LanguageScope scope(row.language);
        UI_PlaybackTips tips;
        tips.SetTipsType(row.type);
        // The Chinese literals are UTF-8 bytes in a char array, so they are decoded explicitly
        // before the comparison.
        EXPECT_EQ(text(tips, "label_Text"), QString::fromUtf8(row.title));
        if (row.button) {
            EXPECT_EQ(text(tips, "pushButton_Retry"), QString::fromUtf8(row.button));
        }
    }
}

TEST(PlaybackTips, theSdErrorKeepsTheIconOfTheTypeBefore)
{
    // Both pictures occur among the types set first. If type 13 chose an icon itself, it could
    // match at most one of the two groups: 2 and 12 leave the refresh picture, 7 and 10 the retry
    // picture.
    const struct {
        int before;
        const char* icon;
    } rows[] = {{2, "refresh"}, {7, "retry"}, {10, "retry"}, {12, "refresh"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        UI_PlaybackTips tips;
        tips.show();
        tips.SetTipsType(row.before);
        // Text and visibility do come from type 13, even after type 7, whose button reads "Vod
        // Reload Tips"; the icon alone is carried over.
        tips.SetTipsType(13);
        auto* retry = uikit::child<QPushButton>(&tips, "pushButton_Retry");
        EXPECT_TRUE(retry->isVisible());
        EXPECT_EQ(retry->text(), trKey("Vod Refresh Tips"));
        EXPECT_EQ(iconName(retry), row.icon);
    }
}

TEST(PlaybackTips, anUnknownTypeKeepsTheTextsAndHidesTheButton)
{
    UI_PlaybackTips tips;
    tips.show();
    // Each step leaves a trace for the unknown type to reveal. Type 2 writes the title and the
    // tips, type 8 empties the tips and switches the page without touching label_Text, and 99 then
    // returns to the loading page, where the title of type 2 is still found.
    tips.SetTipsType(2);
    tips.SetTipsType(8);
    tips.SetTipsType(99);
    EXPECT_EQ(currentPage(tips), "page_Loading") << "back from the empty page";
    EXPECT_EQ(text(tips, "label_Text"), trKey("Vod Cloud ERROR1"));
    EXPECT_EQ(text(tips, "label_Tips"), QString()) << "the empty page emptied it";
    EXPECT_FALSE(uikit::child<QPushButton>(&tips, "pushButton_Retry")->isVisible());

    // A negative number is treated like one past the end of the range: the title stays.
    tips.SetTipsType(-1);
    EXPECT_EQ(text(tips, "label_Text"), trKey("Vod Cloud ERROR1"));
    // A known type takes over again afterwards, so an unknown one leaves no lasting state.
    tips.SetTipsType(0);
    EXPECT_EQ(text(tips, "label_Text"), trKey("Vod ChooseDevice"));
}

TEST(PlaybackTips, offlinePageShowsTheTimeUntilTheNextType)
{
    for (const QString& language : uikit::languages()) {
        uikit::LanguageScope scope(language);
        UI_PlaybackTips tips;
        // The widget is never shown here; the stack's current page and the label texts can be read
        // without that.
        tips.SetOffline("2024-03-05 07:08");
        EXPECT_EQ(currentPage(tips), "page_Offline");
        EXPECT_EQ(text(tips, "label_Title"), trKey("Vod Device Offline"));
        // The whole line is spelled out, so the label before the time and its punctuation, a
        // full-width colon in Chinese, are checked along with the time itself.
        const QString expected = scope.english() ? QStringLiteral("Offline: 2024-03-05 07:08")
                                                 : QStringLiteral("离线时间：2024-03-05 07:08");
        EXPECT_EQ(text(tips, "label_offtime"), expected);
        // Any type set later must leave the offline page; type 5 stands for one whose page is the
        // loading page.
        tips.SetTipsType(5);
        EXPECT_EQ(currentPage(tips), "page_Loading");
    }
}

TEST(PlaybackTips, theWhyAndRetryButtonsRaiseTheirOwnSignal)
{
    UI_PlaybackTips tips;
    tips.resize(379, 195);
    tips.show();
    // Both signals are watched throughout, so each click is also checked for not raising the other
    // one.
    QSignalSpy why(&tips, &UI_PlaybackTips::sig_VodEmptyTips);
    QSignalSpy refresh(&tips, &UI_PlaybackTips::sig_Refresh);
    // The type decides which page is in front, so it is set before each click: 8 brings up the
    // empty page with the why button, 7 the loading page with a visible retry button.
    tips.SetTipsType(8);
    uikit::click(uikit::child<QPushButton>(&tips, "pushButton_Why"));
    EXPECT_EQ(why.count(), 1);
    EXPECT_EQ(refresh.count(), 0);
    tips.SetTipsType(7);
    uikit::click(uikit::child<QPushButton>(&tips, "pushButton_Retry"));
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_EQ(why.count(), 1);
}

// ---- overlay ----------------------------------------------------------------------------

struct FlowRow {
    int style;
    const char* page;
    const char* title;   // label_Loading on the loading page, else label_Title
    const char* second;  // nullptr: label_Pause empty and hidden
    const char* button;  // nullptr: hidden
    // Read only when button is set; a hidden button's picture is not checked.
    const char* icon;
};

// Style 1 alone fills the second line. Styles 1 and 2 share the page and the button, and differ in
// title, button text and icon.
const FlowRow kFlowRows[] = {
    {0, "page_Loading", "Live Loading", nullptr, nullptr, nullptr},
    {1, "page_PauseEnd", "Live pause", "Live Play too long", "Live Continue Play", "refresh"},
    {2, "page_PauseEnd", "Vod End", nullptr, "Vod Reload Tips", "retry"},
    {3, "page_PauseEnd", "Seek Over Range", nullptr, nullptr, nullptr},
};

TEST(FlowTips, eachStyleShowsItsPageTextsAndButtonInBothLanguages)
{
    for (const QString& language : uikit::languages()) {
        uikit::LanguageScope scope(language);
        for (const FlowRow& row : kFlowRows) {
            SCOPED_TRACE(language.toStdString() + " style " + std::to_string(row.style));
            UI_FlowTips flow;
            flow.resize(360, 140);
            flow.show();
            flow.SetUserStyle(row.style);
            EXPECT_EQ(flow.GetUserStyle(), row.style);
            EXPECT_EQ(currentPage(flow), row.page);
            EXPECT_EQ(text(flow, row.style == 0 ? "label_Loading" : "label_Title"), tr(row.title));
            // The second line and the button belong to the other page, so style 0 promises nothing
            // about their contents.
            if (row.style == 0)
                continue;
            auto* second = uikit::child<QLabel>(&flow, "label_Pause");
            // Here isVisible is the stronger check: it needs the overlay shown, page_PauseEnd in
            // front and the label itself not hidden.
            EXPECT_EQ(second->isVisible(), row.second != nullptr);
            EXPECT_EQ(second->text(), tr(row.second));
            auto* button = uikit::child<QPushButton>(&flow, "pushButton_Continue");
            EXPECT_EQ(button->isVisible(), row.button != nullptr);
            if (row.button) {
                EXPECT_EQ(button->text(), tr(row.button));
                EXPECT_EQ(iconName(button), row.icon);
                EXPECT_EQ(button->iconSize(), QSize(24, 24));
            }
            EXPECT_EQ(uikit::rawKeysShown(&flow), QStringList());
        }
    }
    uikit::LanguageScope english("en-US");
    UI_FlowTips flow;
    // One style read in literal words, since the loop compares only with the key table.
    flow.SetUserStyle(3);
    EXPECT_EQ(text(flow, "label_Title"), "No video at the current time");
}

TEST(FlowTips, theSeekNoticeThenThePauseBringsBackTheSecondLineAndTheButton)
{
    UI_FlowTips flow;
    flow.show();
    // Style 3 hides the second line and the button. Style 1 therefore has to show them again
    // explicitly; setting their texts would not be enough.
    flow.SetUserStyle(3);
    flow.SetUserStyle(1);
    EXPECT_TRUE(uikit::child<QLabel>(&flow, "label_Pause")->isVisible());
    EXPECT_EQ(text(flow, "label_Pause"), trKey("Live Play too long"));
    EXPECT_TRUE(uikit::child<QPushButton>(&flow, "pushButton_Continue")->isVisible());
}

TEST(FlowTips, theButtonMeansContinueInThePauseReloadAtTheEndAndNothingElse)
{
    // One button serves two signals, and the style in force at the click selects which. Style 1
    // gives one continue, style 2 one reload, and 0, 3 and the unknown 7 give neither.
    const struct {
        int style;
        int continues;
        int reloads;
    } rows[] = {{1, 1, 0}, {2, 0, 1}, {0, 0, 0}, {3, 0, 0}, {7, 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        UI_FlowTips flow;
        flow.show();
        QSignalSpy continues(&flow, &UI_FlowTips::sig_ContinuePlay);
        QSignalSpy reloads(&flow, &UI_FlowTips::sig_RefreshVod);
        flow.SetUserStyle(row.style);
        // Delivered even where the button is out of reach (hidden, or on the other page).
        uikit::child<QPushButton>(&flow, "pushButton_Continue")->click();
        EXPECT_EQ(continues.count(), row.continues);
        EXPECT_EQ(reloads.count(), row.reloads);
    }
}

TEST(FlowTips, anUnknownStyleIsKeptButChangesNothingShown)
{
    UI_FlowTips flow;
    flow.show();
    // Style 2 comes first so that there is a page, a title and a button to be kept. GetUserStyle
    // then reports 7 while the widget still looks like style 2, so the stored number and the
    // picture can differ.
    flow.SetUserStyle(2);
    flow.SetUserStyle(7);
    EXPECT_EQ(flow.GetUserStyle(), 7);
    EXPECT_EQ(currentPage(flow), "page_PauseEnd");
    EXPECT_EQ(text(flow, "label_Title"), trKey("Vod End"));
    EXPECT_TRUE(uikit::child<QPushButton>(&flow, "pushButton_Continue")->isVisible());
}

// ---- no-recording explanation -----------------------------------------------------------

TEST(VodEmpty, eachStyleExplainsItsStorageAndOtherValuesKeepTheText)
{
    // The key numbers do not follow the styles: style 1 uses "Vod Empty 3" and style 2 uses "Vod
    // Empty 2". The English fragment proves that the text names the right storage.
    const struct {
        int style;
        const char* key;
        const char* english;  // a part of the wording
    } rows[] = {{0, "Vod Empty 1", "SD card"}, {1, "Vod Empty 3", "cloud storage"}, {2, "Vod Empty 2", "hard disk"}};
    uikit::LanguageScope english("en-US");
    // One popup goes through all the rows, so the text of the last row, style 2, is what the
    // values 5 and -1 must leave in place below.
    UI_VodEmpty popup;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        popup.SetEmptyStyle(row.style);
        EXPECT_EQ(text(popup, "label_Text"), trKey(row.key));
        EXPECT_TRUE(text(popup, "label_Text").contains(row.english));
    }
    popup.SetEmptyStyle(5);
    EXPECT_EQ(text(popup, "label_Text"), trKey("Vod Empty 2"));
    popup.SetEmptyStyle(-1);
    EXPECT_EQ(text(popup, "label_Text"), trKey("Vod Empty 2"));
    EXPECT_EQ(text(popup, "label_Title"), "No Video Available");
    EXPECT_EQ(text(popup, "pushButton_OK"), "OK");
}

TEST(VodEmpty, isAFixedModalPopupThatCloseAndOkOnlyHide)
{
    UI_VodEmpty popup;
    EXPECT_TRUE(popup.isWindow());
    // The mask drops all other bits, since Qt keeps more in the flags than the three asked about,
    // among them the window bit behind isWindow.
    EXPECT_EQ(popup.windowFlags() & (Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
              Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    EXPECT_EQ(popup.windowModality(), Qt::ApplicationModal);
    // Equal minimum and maximum sizes are what keeps the popup from being resized.
    EXPECT_EQ(popup.minimumSize(), QSize(480, 240));
    EXPECT_EQ(popup.maximumSize(), QSize(480, 240));

    // Set once before the loop: the text has to outlast both rounds of hiding and showing.
    popup.SetEmptyStyle(1);
    for (const char* button : {"pushButton_close", "pushButton_OK"}) {
        SCOPED_TRACE(button);
        // The button of the round before hid the popup, so each round shows it anew.
        popup.show();
        uikit::click(uikit::child<QPushButton>(&popup, button));
        EXPECT_FALSE(popup.isVisible());
        EXPECT_EQ(text(popup, "label_Text"), trKey("Vod Empty 3")) << "shown again as it was left";
    }
}

TEST(VodEmpty, whileShownNoOtherWindowTakesInput)
{
    QPushButton other("other window");
    other.resize(200, 80);
    other.show();
    // windowHandle() is null until the native window exists, and a click sent before the window is
    // exposed may be lost.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicked(&other, &QPushButton::clicked);
    // The middle of the 200 by 80 button.
    const QPoint centre(100, 40);

    UI_VodEmpty popup;
    popup.SetEmptyStyle(0);
    popup.show();
    EXPECT_EQ(QApplication::activeModalWidget(), &popup);
    // Through the window system, where a modal window blocks the others.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    // Events still on their way are handled first; otherwise a count of 0 could just mean that the
    // click had not arrived yet.
    uikit::settle();
    EXPECT_EQ(clicked.count(), 0);

    // The same click at the same point now has to get through. Without this second half, the count
    // of 0 above could also come from a click that misses the button.
    popup.hide();
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(uikit::waitForSignal(clicked));
}

}  // namespace
