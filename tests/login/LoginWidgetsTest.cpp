// The login window's parts as real widgets: the account page and its fields, the code
// cells, the last-account page, the region picker, the toast, the app page and the popup
// tip. Keys and clicks go through QTest, so validators, textEdited and focus moves run as
// for a user.

#include <vector>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/CountryCodeConfig.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "LogCapture.h"
#include "LoginTestSupport.h"
#include "UI/Login/UI_CountryCode.h"
#include "UI/Login/UI_DownloadApp.h"
#include "UI/Login/UI_LoginCodeLineEdit.h"
#include "UI/Login/UI_LoginInputLineEdit.h"
#include "UI/Login/UI_LoginLast.h"
#include "UI/Login/UI_LoginNext.h"
#include "UI/Login/UI_LoginTips.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UiKit.h"

using logintest::area;
using uikit::child;

namespace {

// Renders both sides of a comparison at one size and in one pixel format, so that icons loaded
// separately can be compared by their pixels.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Lists the arguments in the order of LoginSignal, with the region before the locale.
// ShowRegionSignal has them the other way round, so this helper does not fit it.
QList<QVariant> loginArgs(int code, const char* region, const char* locale, const QString& account,
                          const QString& password)
{
    return {code, QString(region), QString(locale), account, password};
}

// ---- the account page -------------------------------------------------------------------

class AccountPageTest : public ::testing::Test {
protected:
    void SetUp() override { page.show(); }

    UI_LoginInputLineEdit* field(const char* name) { return child<UI_LoginInputLineEdit>(&page, name); }
    // Searches inside the named field, because the region and password fields each have a button
    // called pushButton_Action.
    QPushButton* actionOf(const char* name) { return child<QPushButton>(field(name), "pushButton_Action"); }
    void fill(const QString& account, const QString& password)
    {
        uikit::typeText(field("lineEdit_User"), account);
        uikit::typeText(field("lineEdit_Pwd"), password);
    }

    UI_LoginNext page;
};

TEST_F(AccountPageTest, loginSendsCompleteInputAndLogsWhyItRefusesTheRest)
{
    // Each row changes one condition: the area, the password length on both sides of the limit (5
    // refused, 6 sent) or the account. An empty account does not stop the login, while a missing
    // or unknown area does.
    struct Row {
        const char* what;
        const char* locale;  // "" leaves the area unset; "??" an unknown name
        const char* account;
        const char* password;
        bool sent;
        const char* logged;
    } rows[] = {
        {"no area yet", "", "ann@x.co", "Ann#pass", false, "The login information is incomplete"},
        {"five-character password", "US", "ann@x.co", "12345", false, "less than 6 characters! size:5"},
        {"six characters pass", "US", "ann@x.co", "123456", true, "PASS"},
        {"empty account is sent", "US", "", "123456", true, "PASS"},
        {"an unknown area name", "??", "ann@x.co", "Ann#pass", false, "The login information is incomplete"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UI_LoginNext fresh;
        fresh.show();
        if (QString(row.locale) == "??")
            fresh.setAreaInfo(CountryCodeConfig::getInstance()->FindAreaByName("Atlantis"));
        else if (*row.locale)
            fresh.setAreaInfo(area(row.locale));
        uikit::typeText(child<QLineEdit>(&fresh, "lineEdit_User"), row.account);
        uikit::typeText(child<QLineEdit>(&fresh, "lineEdit_Pwd"), row.password);
        // The spy and the log mark are set up after the typing, so they cover the click alone.
        QSignalSpy sent(&fresh, &UI_LoginNext::LoginSignal);
        const testsupport::LogMark mark;
        uikit::click(child<QPushButton>(&fresh, "pushButton_Login"));
        // Must be an ASSERT: with an empty spy, the at(0) below would read past the end.
        ASSERT_EQ(sent.count(), row.sent ? 1 : 0);
        EXPECT_TRUE(mark.contains(row.logged));
        if (row.sent) {
            // The fixed 1, "na" and "US" hold because the rows that are sent all use the US area.
            // A sent row for another country needs its own expected values.
            EXPECT_EQ(sent.at(0), loginArgs(1, "na", "US", row.account, row.password));
        }
    }
}

TEST_F(AccountPageTest, onlyTheRegionButtonAsksForThePickerWithCodeLocaleAndRegion)
{
    page.setAreaInfo(area("US"));
    QSignalSpy asked(&page, &UI_LoginNext::ShowRegionSignal);
    uikit::click(field("lineEdit_Region"));
    EXPECT_EQ(asked.count(), 0);
    uikit::click(actionOf("lineEdit_Region"));
    ASSERT_EQ(asked.count(), 1);
    // The order here is code, locale, region, the same as the parameters of
    // UI_CountryCode::ShowRegion.
    EXPECT_EQ(asked.at(0), (QList<QVariant>{1, QString("US"), QString("na")}));
}

TEST_F(AccountPageTest, returnInThePasswordFieldLogsIn)
{
    // Without an area, or with fewer than six password characters, the page refuses the login and
    // Return would send nothing.
    page.setAreaInfo(area("US"));
    fill("ann@x.co", "Ann#pass");
    QSignalSpy sent(&page, &UI_LoginNext::LoginSignal);
    uikit::pressKey(field("lineEdit_Pwd"), Qt::Key_Return);
    EXPECT_EQ(sent.count(), 1);
}

TEST_F(AccountPageTest, fieldsTakeOnlyTheLoginCharactersUpToTheirLength)
{
    // The text arrives as keys, so a refused character is dropped alone: "ab c" leaves "abc". The
    // length rows type one character too many, 65 for a limit of 64 and 21 for a limit of 20. The
    // yen sign and the quote are accepted in the password, while the accented letter is refused in
    // the account.
    struct Row {
        const char* field;
        QString typed;
        QString kept;
    } rows[] = {
        {"lineEdit_User", "ab c", "abc"},
        {"lineEdit_User", QString::fromUtf8("é"), ""},
        {"lineEdit_Pwd", QString::fromUtf8("¥~\""), QString::fromUtf8("¥~\"")},
        {"lineEdit_User", QString(65, 'a'), QString(64, 'a')},
        {"lineEdit_Pwd", QString(21, '7'), QString(20, '7')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        UI_LoginNext fresh;
        fresh.show();
        auto* edit = child<QLineEdit>(&fresh, row.field);
        uikit::typeText(edit, row.typed);
        EXPECT_EQ(edit->text(), row.kept);
    }
}

// Checks the echo mode and the icon together at each step, since a click has to change both; the
// second click must restore the starting state.
TEST_F(AccountPageTest, eyeButtonShowsAndMasksThePassword)
{
    UI_LoginInputLineEdit* pwd = field("lineEdit_Pwd");
    QPushButton* eye = actionOf("lineEdit_Pwd");
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(iconImage(eye->icon()), iconImage(QIcon(IMG_LOGIN_EYEOFF)));
    uikit::click(eye);
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(iconImage(eye->icon()), iconImage(QIcon(IMG_LOGIN_EYE)));
    uikit::click(eye);
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(iconImage(eye->icon()), iconImage(QIcon(IMG_LOGIN_EYEOFF)));
}

TEST_F(AccountPageTest, areaShowsCodeAndTheNameOfTheInterfaceLanguage)
{
    for (const QString& code : uikit::languages()) {
        // Declared before the pages so that they are built in this language and destroyed before
        // the scope ends.
        uikit::LanguageScope language(code);
        UI_LoginNext next;
        UI_LoginLast last;
        const AreaInfo_t uk = area("GB");
        next.setAreaInfo(uk);
        last.setAreaInfo(uk);
        // Languages other than English expect the Chinese name. The account page puts the calling
        // code in front of it ("44 United Kingdom"), while the last-account page shows the name
        // alone.
        const QString name = language.english() ? QStringLiteral("United Kingdom") : uk.zh;
        EXPECT_EQ(child<QLineEdit>(&next, "lineEdit_Region")->text(), "44 " + name);
        EXPECT_EQ(child<QLabel>(&last, "label_region")->text(), name);
    }
}

// ---- the code cells ---------------------------------------------------------------------

// Six chained cells, as the verification dialog holds them.
class CodeCellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* row = new QHBoxLayout(&strip);
        // The cells are children of `strip`, which deletes them; the vector holds plain pointers
        // that must not be deleted.
        for (int i = 0; i < 6; ++i) {
            cells.push_back(new UI_LoginCodeLineEdit(&strip));
            cells.back()->setObjectName(QString("lineEdit_%1").arg(i + 1));
            row->addWidget(cells.back());
        }
        // A second loop, because a cell can be linked to its next neighbour only once that one
        // exists. The outer cells get null on their open side, which is where focus movement has
        // to stop.
        for (int i = 0; i < 6; ++i) {
            cells[i]->setPrevEdit(i > 0 ? cells[i - 1] : nullptr);
            cells[i]->setNextEdit(i < 5 ? cells[i + 1] : nullptr);
        }
        strip.show();
        cells[0]->setFocus();
    }

    // An empty cell reads as "_", so a gap keeps its place: clearing the third of 123456 gives
    // "12_456", not "12456".
    QString digits() const
    {
        QString all;
        for (const auto* cell : cells)
            all += cell->text().isEmpty() ? QStringLiteral("_") : cell->text();
        return all;
    }

    QWidget strip;
    std::vector<UI_LoginCodeLineEdit*> cells;
};

TEST_F(CodeCellsTest, typingSixDigitsFillsEveryCellAndEndsInTheLast)
{
    // Keys go to whichever cell has the focus at that moment, so the six digits spread out only if
    // each cell passes the focus on after its digit.
    uikit::typeIntoFocus(&strip, "123456");
    EXPECT_EQ(digits(), "123456");
    EXPECT_EQ(uikit::focusIn(&strip), cells[5]);
}

TEST_F(CodeCellsTest, keysMoveBetweenCellsAndEditOnlyTheirOwn)
{
    uikit::typeIntoFocus(&strip, "123456");

    // Backspace in the third cell clears it and moves back to the second, leaving "12_456". The 9
    // typed next therefore lands on the 2 and moves the focus forward to the third cell again.
    cells[2]->setFocus();
    uikit::pressKeyInFocus(&strip, Qt::Key_Backspace);
    EXPECT_EQ(digits(), "12_456");
    EXPECT_EQ(uikit::focusIn(&strip), cells[1]);

    uikit::typeIntoFocus(&strip, "9");
    EXPECT_EQ(digits(), "19_456") << "a digit over a filled cell replaces it";
    EXPECT_EQ(uikit::focusIn(&strip), cells[2]);

    // The last cell has no next neighbour, so Right leaves the focus where it is, while Left moves
    // to the fifth.
    cells[5]->setFocus();
    uikit::pressKeyInFocus(&strip, Qt::Key_Right);
    EXPECT_EQ(uikit::focusIn(&strip), cells[5]);
    uikit::pressKeyInFocus(&strip, Qt::Key_Left);
    EXPECT_EQ(uikit::focusIn(&strip), cells[4]);

    // The third cell is still empty here, so an accepted letter would show up in `digits` and move
    // the focus.
    cells[2]->setFocus();
    uikit::typeIntoFocus(&strip, "a");
    EXPECT_EQ(digits(), "19_456") << "letters are refused";
    EXPECT_EQ(uikit::focusIn(&strip), cells[2]);
}

// ---- the last-account page --------------------------------------------------------------

TEST(LastAccountPageTest, avatarIsTheRoundPictureOrTheDefault)
{
    // The picture is fitted into 84 by 84 with its proportions kept: 200x100 is scaled by 0.42 to
    // 84x42. For the missing file the size is worked out from the default image, so replacing that
    // image does not break the row.
    struct Row {
        const char* what;
        QSize picture;  // empty: no file at the path
        QSize shown;
    } rows[] = {
        {"square", {120, 120}, {84, 84}},
        {"wide", {200, 100}, {84, 42}},
        {"missing", {}, QPixmap(IMG_LOGIN_DEFAULT_USER).scaled(84, 84, Qt::KeepAspectRatio).size()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = row.picture.isEmpty() ? QStringLiteral("/nonexistent/avatar.jpg")
                                                   : logintest::makePicture(row.what, row.picture);
        UI_LoginLast page;
        page.setLoggedInfo("ann@x.co", "Ann#pass", path);
        const QImage shown = child<QLabel>(&page, "label_HeadPortrait")->pixmap(Qt::ReturnByValue).toImage();
        // Must hold before the pixel checks, which read positions derived from the size.
        ASSERT_EQ(shown.size(), row.shown);
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << "the corner lies outside the ellipse";
        const QPoint centre(shown.width() / 2, shown.height() / 2);
        // This is the default colour of makePicture; the two have to change together.
        QColor expected(40, 160, 220);
        // The default image has no single known colour, so its centre is taken from a copy scaled
        // with the same smooth filter. Another scaling mode could give a slightly different pixel.
        if (row.picture.isEmpty())
            expected = QPixmap(IMG_LOGIN_DEFAULT_USER)
                           .scaled(84, 84, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           .toImage()
                           .pixelColor(centre);
        EXPECT_EQ(shown.pixelColor(centre), expected);
    }
}

TEST(LastAccountPageTest, holdsAnAccountOnlyAfterOneWasGiven)
{
    UI_LoginLast page;
    EXPECT_FALSE(page.HasLoggedUser());
    page.setLoggedInfo("ann@x.co", "Ann#pass", "");
    EXPECT_TRUE(page.HasLoggedUser());
    // An empty account counts as none, so the page can be emptied again through the same setter.
    page.setLoggedInfo("", "", "");
    EXPECT_FALSE(page.HasLoggedUser());
}

TEST(LastAccountPageTest, loginAndReturnSendTheHeldValuesUncheckedAndLogNoPassword)
{
    UI_LoginLast page;
    page.show();
    // The password is shorter than the six characters the account page demands, which shows that
    // this page does not check the length. It also has to be a string that is not part of the
    // account, because the log is searched for it below.
    page.setLoggedInfo("ann@x.co", "abc", "");
    page.setAreaInfo(area("GB"));
    QSignalSpy sent(&page, &UI_LoginLast::LoginSignal);
    const testsupport::LogMark mark;
    uikit::click(child<QPushButton>(&page, "pushButton_Login"));
    // Return is sent to the page itself, not to the button, and must produce the same signal as
    // the click.
    uikit::pressKey(&page, Qt::Key_Return);
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent.at(0), loginArgs(44, "eu", "GB", "ann@x.co", "abc")) << "a 3-character password goes out";
    EXPECT_EQ(sent.at(1), sent.at(0));
    EXPECT_TRUE(mark.contains("clicked Last Login code:44 locale:GB region:eu user:ann@x.co"));
    for (const std::string& line : mark.lines())
        EXPECT_EQ(line.find("abc"), std::string::npos) << line;
}

TEST(LastAccountPageTest, switchWithoutAreaHandsOverTheAccountAndHidesThePage)
{
    UI_LoginLast page;
    page.show();
    // No area is set on purpose: switching must work without one.
    page.setLoggedInfo("ann@x.co", "Ann#pass", "");
    QSignalSpy switched(&page, &UI_LoginLast::SwitchUserInputSignal);
    uikit::click(child<QPushButton>(&page, "pushButton_switch"));
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.at(0).at(0).toString(), QStringLiteral("ann@x.co"));
    EXPECT_FALSE(page.isVisible());
}

TEST(LastAccountPageTest, accountShowsItsCharactersNotMarkup)
{
    const QString account = QStringLiteral("<b>a</b>@x.co");
    // Guards the test itself: if Qt did not take this text for markup, the width comparison below
    // would pass without proving anything.
    ASSERT_TRUE(Qt::mightBeRichText(account));
    UI_LoginLast page;
    page.setLoggedInfo(account, "Ann#pass", "");
    auto* label = child<QLabel>(&page, "label_user");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QLabel plain;
    plain.setFont(label->font());
    plain.setStyleSheet(label->styleSheet());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(account);
    EXPECT_EQ(label->sizeHint().width(), plain.sizeHint().width()) << "every character is drawn";
}

// ---- the region picker ------------------------------------------------------------------

class RegionPickerTest : public ::testing::Test {
protected:
    // `areas` keeps the list in its original order, while the picker reorders its own rows when it
    // is opened for an area.
    void SetUp() override
    {
        const std::vector<AreaInfo_t> all = CountryCodeConfig::getInstance()->GetAreaListForLogin();
        areas = QVector<AreaInfo_t>(all.begin(), all.end());
        picker.SetAreaList(areas);
    }

    QTableWidget* table() { return child<QTableWidget>(&picker, "tableWidget"); }
    QString rowText(int row) { return table()->item(row, 0)->text(); }
    // Matches on the Chinese name, so it works only while the rows show Chinese. The two spaces in
    // front stop a name from matching the tail of a longer one. The result is -1 if nothing
    // matches, which compares as lower than any real row.
    int rowOf(const QString& zhName)
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (rowText(row).endsWith("  " + zhName))
                return row;
        return -1;
    }
    // A row outside the visible part cannot be clicked, so it is scrolled into view first.
    // visualItemRect gives viewport coordinates, which is why the click goes to the viewport and
    // not to the table.
    void clickRow(int row)
    {
        QTableWidgetItem* item = table()->item(row, 0);
        table()->scrollToItem(item);
        uikit::click(table()->viewport(), Qt::LeftButton, table()->visualItemRect(item).center());
    }

    QVector<AreaInfo_t> areas;
    UI_CountryCode picker;
};

TEST_F(RegionPickerTest, rowsPadTheCodeToEightDigitsWithTwoSpacesEach)
{
    // The gap is two spaces for each digit missing from eight: 12 has two digits, so 2 * (8 - 2) =
    // 12 spaces, and 12345678 gets none.
    const struct {
        int code;
        int spaces;
    } rows[] = {{1, 14}, {12, 12}, {1234, 8}, {12345, 6}, {123456, 4}, {12345678, 0}};
    QVector<AreaInfo_t> list;
    for (const auto& row : rows)
        list.push_back(AreaInfo_t{row.code, "名", "", "Name", "XX", "eu"});
    picker.SetAreaList(list);
    ASSERT_EQ(table()->rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString code = QString::number(rows[i].code);
        EXPECT_EQ(rowText(i), code + QString(rows[i].spaces, ' ') + QString::fromUtf8("名"));
        EXPECT_EQ(table()->rowHeight(i), 40);
    }
}

TEST_F(RegionPickerTest, openingMovesTheHeldAreaToTheTopMostRecentFirst)
{
    const AreaInfo_t us = area("US"), de = area("DE");
    picker.ShowRegion(1, "US", "na");
    EXPECT_EQ(rowText(0), UI_CountryCode::RowText(us, false));
    EXPECT_LT(rowOf(us.zh), rowOf(area("CA").zh)) << "above Canada, which shares the code";
    // The second opening puts Germany on top and pushes the United States down to row 1, so
    // earlier choices stay near the top. The unchanged row count shows that rows are moved, not
    // copied.
    picker.ShowRegion(49, "DE", "eu");
    EXPECT_EQ(rowText(0), UI_CountryCode::RowText(de, false));
    EXPECT_EQ(rowText(1), UI_CountryCode::RowText(us, false));
    EXPECT_EQ(table()->rowCount(), areas.size());
}

TEST_F(RegionPickerTest, invalidAreaLeavesTheOrderAndLogsAnError)
{
    // Each row spoils one argument and keeps the other two valid: a negative code, an empty
    // locale, an empty region.
    const struct {
        int code;
        const char* locale;
        const char* region;
    } rows[] = {{-1, "US", "na"}, {1, "", "na"}, {1, "US", ""}};
    const QString first = rowText(0);
    for (const auto& row : rows) {
        const testsupport::LogMark mark;
        picker.ShowRegion(row.code, row.locale, row.region);
        EXPECT_EQ(rowText(0), first);
        EXPECT_TRUE(mark.contains("E ShowRegionSignal Param Error. code:"));
    }
}

TEST_F(RegionPickerTest, aClickSendsTheNameOnceAndHidesEveryTime)
{
    // Repeated because a handler connected anew on each opening would go unnoticed in the first
    // round and send the name twice in the second. The spy is new in each round, so its count
    // belongs to one click.
    for (int open = 0; open < 3; ++open) {
        picker.ShowRegion(49, "DE", "eu");
        picker.show();
        QSignalSpy chosen(&picker, &UI_CountryCode::ChooseRegionSignal);
        clickRow(0);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toString(), area("DE").zh);
        EXPECT_FALSE(picker.isVisible());
    }
}

TEST_F(RegionPickerTest, mouseLeavingHidesItSilently)
{
    picker.show();
    QSignalSpy chosen(&picker, &UI_CountryCode::ChooseRegionSignal);
    // The event is sent directly, so the test does not depend on where the real pointer is.
    // sendEvent does not take ownership, so the event can live on the stack.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&picker, &leave);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(chosen.count(), 0);
}

TEST_F(RegionPickerTest, everyRowLeadsBackToItsOwnAreaInBothLanguages)
{
    for (const QString& code : uikit::languages()) {
        uikit::LanguageScope language(code);
        UI_CountryCode fresh;
        fresh.SetAreaList(areas);
        auto* rows = child<QTableWidget>(&fresh, "tableWidget");
        // The full length of the login list; it has to be changed when areas are added or removed.
        ASSERT_EQ(rows->rowCount(), 248);
        QStringList names;
        QObject::connect(&fresh, &UI_CountryCode::ChooseRegionSignal, [&](const QString& n) { names << n; });
        fresh.show();
        for (int row = 0; row < rows->rowCount(); ++row) {
            // Each click hides the picker, so it has to be shown again before the next row can be
            // hit.
            if (!fresh.isVisible())
                fresh.show();
            QTableWidgetItem* item = rows->item(row, 0);
            rows->scrollToItem(item);
            uikit::click(rows->viewport(), Qt::LeftButton, rows->visualItemRect(item).center());
            // Exactly one name per click; this also keeps `names.last()` in step with `row`.
            ASSERT_EQ(names.size(), row + 1);
            const AreaInfo_t& expected = areas.at(row);
            EXPECT_EQ(names.last(), language.english() ? expected.en : expected.zh);
            // The name is all the picker sends, so it has to lead back to one area. The locale is
            // compared because countries such as the United States and Canada share a calling
            // code.
            EXPECT_EQ(CountryCodeConfig::getInstance()->FindAreaByName(names.last()).locale, expected.locale)
                << code.toStdString() << " row " << row;
        }
    }
}

// ---- the toast --------------------------------------------------------------------------

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override { toast = std::make_unique<UI_LoginTips>(); }
    QString text() { return child<QLabel>(toast.get(), "label_text")->text(); }
    QTimer* lifetime() { return uikit::childOfType<QTimer>(toast.get()); }

    // Declared before `toast`, so the toast is destroyed first and lives entirely within the
    // English setting that the expected texts rely on.
    uikit::LanguageScope english{"en-US"};
    std::unique_ptr<UI_LoginTips> toast;
};

TEST_F(ToastTest, eachKindShowsItsTextAndAnUnknownKindKeepsThePrevious)
{
    const char* texts[] = {"Incorrect account or password. Try again.",
                           "Account not registered. Download the mobile app and register there first.",
                           "Network error. Check your network and try again.",
                           "System error. Try again later.",
                           "User info expired. Rescan QR code.",
                           "Server upgrading\u2026"};
    // The kind is the index into `texts`, so the order of the array is part of the test.
    for (int kind = 0; kind < 6; ++kind) {
        toast->ShowTips(kind, false);
        EXPECT_EQ(text(), QString::fromUtf8(texts[kind])) << kind;
        EXPECT_TRUE(toast->isVisible());
    }
    // A toast lasts four ticks. Three are used up here, and three more follow after kind 7;
    // without a restart the toast would have gone at the first of those.
    uikit::fire(lifetime(), 3);
    toast->ShowTips(7, false);
    EXPECT_EQ(text(), QString::fromUtf8(texts[5]));
    EXPECT_FALSE(child<QLabel>(toast.get(), "label")->pixmap(Qt::ReturnByValue).isNull());
    uikit::fire(lifetime(), 3);
    EXPECT_TRUE(toast->isVisible()) << "kind 7 restarted the lifetime";
}

TEST_F(ToastTest, hiddenFlagPreparesWithoutShowing)
{
    toast->ShowTips(0, true);
    EXPECT_FALSE(toast->isVisible());
    // The lifetime runs even though nothing is shown, at one tick per second.
    EXPECT_TRUE(lifetime()->isActive());
    EXPECT_EQ(lifetime()->interval(), 1000);
}

TEST_F(ToastTest, aSecondErrorTwoSecondsLaterKeepsItUpFourSecondsFromThen)
{
    toast->ShowTips(0, false);
    uikit::fire(lifetime(), 2);  // 2 s
    // Restarts the four ticks at second 2, so the end moves from second 4 to second 6. The check
    // at 5 proves the extension, the one at 6 that it still ends.
    toast->ShowTips(2, false);
    uikit::fire(lifetime(), 3);  // 5 s: past the first error's end
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(text(), QStringLiteral("Network error. Check your network and try again."));
    uikit::fire(lifetime(), 1);  // 6 s
    EXPECT_FALSE(toast->isVisible());
    EXPECT_FALSE(lifetime()->isActive());
}

TEST_F(ToastTest, longTextWrapsInsideItsFixedBox)
{
    toast->ShowTips(1, false);
    // Lets the layout run first, because the label's width and geometry are read below.
    uikit::settle();
    auto* label = child<QLabel>(toast.get(), "label_text");
    EXPECT_EQ(toast->size(), QSize(376, 60));
    EXPECT_TRUE(label->wordWrap());
    // The height of one line in the label's own font, so the wrap check does not depend on which
    // font is installed.
    const int oneLine = label->fontMetrics().height();
    EXPECT_GT(label->heightForWidth(label->width()), oneLine) << "the text takes more than one line";
    EXPECT_LE(label->geometry().bottom(), 60);
    EXPECT_LE(label->geometry().right(), 376);
}

// ---- the app page and the popup tip -----------------------------------------------------

TEST(AppPageTest, everyClickAsksForThePasswordLoginAndTheCodeFillsItsSquare)
{
    UI_DownloadApp page;
    page.show();
    QSignalSpy back(&page, &UI_DownloadApp::sig_ShowLoginNext);
    // Three clicks must give three signals: the button stays usable after the first.
    for (int i = 0; i < 3; ++i)
        uikit::click(child<QPushButton>(&page, "pushButton_LoginNext"));
    EXPECT_EQ(back.count(), 3);
    auto* code = child<QLabel>(&page, "label_Code");
    EXPECT_EQ(code->size(), QSize(136, 136));
    // Scaled contents stretch the picture to the label, so the code fills the square whatever the
    // size of its source.
    EXPECT_TRUE(code->hasScaledContents());
    EXPECT_FALSE(code->pixmap(Qt::ReturnByValue).isNull());
}

class PopupTipTest : public ::testing::Test {
protected:
    QTimer* timer() { return uikit::childOfType<QTimer>(&tip); }
    UI_PopupTips tip;
};

TEST_F(PopupTipTest, aSecondShowNeitherRestartsNorExtendsTheTip)
{
    // Measures real time, because the question is whether the running timer is touched. It starts
    // before the tip is shown, so the elapsed time cannot come out too short.
    QElapsedTimer clock;
    clock.start();
    tip.SetTipsText("Copied");
    tip.ShowPopupTips(1);
    uikit::settle(300);
    // About 700 ms are left after the 300 ms pause. A restart by the second call would lift this
    // back towards 1000 and fail the comparison.
    const int remaining = timer()->remainingTime();
    tip.ShowPopupTips(1);
    EXPECT_LE(timer()->remainingTime(), remaining);
    ASSERT_TRUE(uikit::waitFor([&] { return !tip.isVisible(); }, 3000));
    // Leaves 50 ms below the full second, the 5% by which a coarse Qt timer may fire early.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(PopupTipTest, hiddenTipStaysHiddenUntilItsSecondIsOver)
{
    tip.ShowPopupTips(1);
    // Hiding does not end the running second, so the next show is ignored. Only after the timer
    // has fired can the tip appear again.
    tip.HidePopupTips();
    EXPECT_FALSE(tip.isVisible());
    tip.ShowPopupTips(1);
    EXPECT_FALSE(tip.isVisible());
    uikit::fire(timer());
    tip.ShowPopupTips(1);
    EXPECT_TRUE(tip.isVisible());
}

TEST_F(PopupTipTest, textChangesWhileShownAndTheTipIsApplicationModal)
{
    tip.SetTipsText("one");
    tip.ShowPopupTips(1);
    // Set while the tip is up, so the label has to follow at once, without another show.
    tip.SetTipsText("two");
    EXPECT_EQ(child<QLabel>(&tip, "TipLabel")->text(), QStringLiteral("two"));
    EXPECT_EQ(tip.windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(tip.windowFlags().testFlag(Qt::FramelessWindowHint));
}

}  // namespace
