// The user-information editor as a real widget: the nickname rules, what Confirm sends
// (and what it must not send again), the pictures it takes and those it refuses, the
// round preview, the copy buttons and the rows it shows.

#include <functional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "Common/AccountRecords.h"
#include "Common/SharedConstants.h"
#include "PersonalTestSupport.h"
#include "UI/MainWindow/PersonalCenter/UI_EditUserInfo.h"
#include "UI/MainWindow/UI_PopupTips.h"
#include "UiKit.h"

using personaltest::makePicture;
using uikit::child;

namespace {

// One editor is built for each test and driven through its own child widgets: the name field, the
// photo button and Confirm. The two signals it sends are written to one list as "nick:" or
// "photo:" plus the value, so a single comparison covers content, order and repetition. Pictures
// are files made on the spot and reach the editor through a file dialog whose answer is prepared
// beforehand. Refusals and copies are read from the tip window, whose timer is fired by hand so
// that no test has to wait for it. The tables reload the account where a row could leave something
// pending for the next one.
AccountInfo_t account(const char* userId = "u-ann", const char* nick = "Ann", const char* phone = "13812345678",
                      const char* mail = "abcd@example.com")
{
    AccountInfo_t info;
    info.user_id = userId;
    info.nick_name = QString::fromUtf8(nick);
    info.phone = phone;
    info.mail = mail;
    return info;
}

// Members are built in the order they are declared: the language scope and the account picture
// come before the editor, so its texts are made in English and the picture exists when SetUp hands
// it over. They are destroyed in reverse, the editor before the language scope.
class EditUserInfoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        QObject::connect(&editor, &UI_EditUserInfo::sig_ChangeUserNickName,
                         [this](const std::string& s) { sent.push_back("nick:" + s); });
        QObject::connect(&editor, &UI_EditUserInfo::sig_ChangeUserPhoto,
                         [this](const std::string& s) { sent.push_back("photo:" + s); });
        // Account, then picture, then show: the state from which a Confirm without changes sends
        // nothing. The loops below repeat these steps.
        editor.SetUserInfo(account());
        editor.SetHeadPortrait(current);
        editor.show();
    }

    QLineEdit* field() { return child<QLineEdit>(&editor, "lineEdit_Name"); }
    void confirm() { uikit::click(child<QPushButton>(&editor, "ConfirmButton")); }
    // Shows the editor first because a Confirm that went through has hidden it. The dialog's
    // answer is set before the click, since the click is what opens the chooser. An empty path
    // stands for a cancelled one.
    void choose(const QString& path)
    {
        editor.show();
        uikit::answerFileDialog(path);
        uikit::click(child<QPushButton>(&editor, "EditPhotoButton"));
    }
    // A null image when the label has no picture, which is how the reset test sees that the
    // preview was emptied.
    QImage preview() { return child<QLabel>(&editor, "label_Photo")->pixmap(Qt::ReturnByValue).toImage(); }
    // Tip windows that were already dismissed may still exist, so only a visible one counts; null
    // when there is none.
    static UI_PopupTips* tipWindow()
    {
        for (QWidget* w : uikit::topLevels("UI_PopupTips"))
            if (w->isVisible())
                return qobject_cast<UI_PopupTips*>(w);
        return nullptr;
    }
    // Empty when no tip is up, so a missing tip shows as a failed comparison and not as a null
    // access.
    static QString tipText()
    {
        UI_PopupTips* shown = tipWindow();
        return shown ? child<QLabel>(shown, "TipLabel")->text() : QString();
    }
    static std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

    uikit::LanguageScope english{"en-US"};
    const QString current = makePicture("current.png", {64, 64}, "PNG");
    UI_EditUserInfo editor;
    // What the editor sent, in order; rows clear it so that they see their own sends only.
    std::vector<std::string> sent;
};

TEST(TruncateUtf8, cutsBeforeTheFirstCharacterThatDoesNotFit)
{
    const QString cjk = QString::fromUtf8("安");
    // The limit counts bytes, and a character that would pass it is left out whole. Ten ideographs
    // take 30 of 32 bytes and the eleventh needs three more, so two bytes stay unused. Sixteen yen
    // signs fill the 32 exactly. Thirty letters and a four-byte character would make 34, so the
    // letters alone remain.
    const struct {
        const char* what;
        QString text;
        int maxBytes;
        QString expected;
    } rows[] = {
        {"32 letters stay", QString(32, 'a'), 32, QString(32, 'a')},
        {"33 letters lose one", QString(33, 'a'), 32, QString(32, 'a')},
        {"11 ideographs (33 bytes) become 10", cjk.repeated(11), 32, cjk.repeated(10)},
        {"31 letters and an ideograph keep the letters", QString(31, 'a') + cjk, 32, QString(31, 'a')},
        {"yen signs take two bytes each", QString::fromUtf8("¥").repeated(17), 32, QString::fromUtf8("¥").repeated(16)},
        {"a four-byte character is not split", QString(30, 'a') + QString::fromUtf8("😀"), 32, QString(30, 'a')},
        {"empty stays empty", QString(), 32, QString()},
        {"no room at all", cjk, 0, QString()},
        {"a negative room is none", cjk, -3, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(UI_EditUserInfo::TruncateUtf8(row.text, row.maxBytes), row.expected);
    }
}

TEST_F(EditUserInfoTest, typedAndPastedNicknamesKeepTheirRules)
{
    const QString cjk = QString::fromUtf8("安");
    // Typing and pasting reach the field in different ways, so each has its own column and an
    // empty one is skipped. The two rules differ: a paste that is too long is cut, while one with
    // a space is refused as a whole and leaves the field empty.
    const struct {
        const char* what;
        QString typed;
        QString pasted;
        QString expected;
    } rows[] = {
        {"33 letters typed stop at 32", QString(33, 'b'), QString(), QString(32, 'b')},
        {"11 ideographs typed become 10", cjk.repeated(11), QString(), cjk.repeated(10)},
        {"a paste with a space is refused", QString(), "Ann B", QString()},
        {"a paste of 20 ideographs is cut to 10", QString(), cjk.repeated(20), cjk.repeated(10)},
        {"marks and ideographs are taken as they are", QString(), QString::fromUtf8("安娜<b>"),
         QString::fromUtf8("安娜<b>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The limit covers what the field already holds, so each row starts from an empty one.
        field()->clear();
        if (!row.typed.isEmpty())
            uikit::typeText(field(), row.typed);
        if (!row.pasted.isEmpty()) {
            uikit::setClipboardText(row.pasted);
            field()->setFocus();
            field()->paste();
        }
        EXPECT_EQ(field()->text(), row.expected);
        // Measured in UTF-8 bytes, not characters: ten ideographs are 30 bytes, and the row with
        // marks is 6 + 3 = 9.
        EXPECT_LE(field()->text().toUtf8().size(), UI_EditUserInfo::kMaxNicknameBytes);
    }
}

TEST_F(EditUserInfoTest, confirmSendsWhatChangedOnce)
{
    const QString chosen = makePicture("chosen.png", {80, 80}, "PNG");
    const QString chosenJpeg = makePicture("chosen.jpg", {80, 80}, "JPG");
    const QString longNick = QString::fromUtf8("安").repeated(12);  // 36 bytes from the server
    // The steps run on the fixture before the loop presses Confirm; staysOpen is whether the
    // editor is still visible after that press.
    const struct {
        const char* what;
        std::function<void(EditUserInfoTest&)> steps;
        std::vector<std::string> expected;
        bool staysOpen;
    } rows[] = {
        {"a new nickname alone", [](EditUserInfoTest& t) { t.field()->setText("Anna"); }, {"nick:Anna"}, false},
        {"a picture alone sends no nickname", [&](EditUserInfoTest& t) { t.choose(chosen); },
         {"photo:" + utf8(chosen)}, false},
        {"both: the nickname first",
         [&](EditUserInfoTest& t) {
             // The picture is chosen before the name is changed, so the expected order can only
             // come from Confirm and not from the order of the user's steps.
             t.choose(chosenJpeg);
             t.field()->setText("Anna");
         },
         {"nick:Anna", "photo:" + utf8(chosenJpeg)}, false},
        {"the picture shown already is not sent", [&](EditUserInfoTest& t) { t.choose(t.current); }, {}, false},
        {"an empty field sends nothing and stays open",
         [&](EditUserInfoTest& t) {
             // A usable picture is pending here, yet the empty name holds back the whole Confirm,
             // not just the nickname.
             t.choose(chosen);
             t.field()->clear();
         },
         {}, true},
        {"a picture is sent once",
         [&](EditUserInfoTest& t) {
             // The first Confirm sends the picture and hides the editor. The list is then cleared
             // and the editor shown again, so the loop's own Confirm proves that the choice was
             // used up.
             t.choose(chosen);
             t.confirm();
             t.sent.clear();
             t.editor.show();
         },
         {}, false},
        {"another account drops the picture chosen before",
         [&](EditUserInfoTest& t) {
             // The picture was chosen for the first account; loading u-bob must not let it be sent
             // for him.
             t.choose(chosen);
             t.editor.SetUserInfo(account("u-bob", "Bob"));
         },
         {}, false},
        {"a cancelled chooser keeps the earlier choice",
         [&](EditUserInfoTest& t) {
             t.choose(chosen);
             t.choose(QString());
         },
         {"photo:" + utf8(chosen)}, false},
        {"a server nickname shown cut is not sent back",
         [&](EditUserInfoTest& t) {
             // The 36-byte nickname is shown as ten ideographs, 30 bytes. The field then differs
             // from what the server holds, but the user changed nothing, so only the picture may
             // be sent.
             t.editor.SetUserInfo(account("u-ann", longNick.toUtf8().constData()));
             EXPECT_EQ(t.field()->text(), QString::fromUtf8("安").repeated(10));
             t.choose(chosen);
         },
         {"photo:" + utf8(chosen)}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Loads the starting account anew, since rows replace the account, change the name or hide
        // the editor.
        editor.SetUserInfo(account());
        editor.SetHeadPortrait(current);
        editor.show();
        sent.clear();
        row.steps(*this);
        confirm();
        EXPECT_EQ(sent, row.expected);
        EXPECT_EQ(editor.isVisible(), row.staysOpen);
        // Closes the editor that the empty-field row leaves open and drops the picture still
        // pending in it, which would otherwise reach the next row.
        editor.ResetUserInfo();
    }
}

TEST_F(EditUserInfoTest, unusablePicturesAreRefusedWithATipAndNothingPending)
{
    // Half of this file is used below: it still begins like a JPEG, so a look at its first bytes
    // alone would accept it.
    QByteArray jpeg;
    {
        QFile file(makePicture("whole.jpg", {300, 200}, "JPG"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    QByteArray oversized;
    {
        QFile file(makePicture("small.png", {20, 20}, "PNG"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A genuine small PNG with 17 MiB of padding behind it: its beginning is a proper picture,
        // so its size is the reason to refuse it.
        oversized = file.readAll() + QByteArray(17 * 1024 * 1024, 'x');
    }
    // Every file but the JPEG is named .png, so the ending cannot decide. The huge one claims 400
    // million pixels, about 1.6 GB at four bytes each, in a tiny file, so the size on disk cannot
    // decide either.
    const struct {
        const char* what;
        QString path;
    } rows[] = {
        {"a text file named .png", personaltest::makeFile("notes.png", "just some words\n")},
        {"a JPEG cut short", personaltest::makeFile("cut.jpg", jpeg.left(jpeg.size() / 2))},
        {"20000 x 20000 pixels in a small PNG",
         personaltest::makeFile("huge.png", personaltest::pngHeaderOnly({20000, 20000}))},
        {"17 MiB", personaltest::makeFile("heavy.png", oversized)},
        {"a GIF", personaltest::makeFile("moving.png", QByteArray::fromHex(
                                                         "47494638396101000100800000ffffff00000021f90401000000002c"
                                                         "00000000010001000002024401003b"))},
    };
    // The account picture from SetUp; a refused file must leave it on show.
    const QImage before = preview();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // An empty path would act as a cancelled chooser and bring no tip, hiding that the file
        // could not be made.
        ASSERT_FALSE(row.path.isEmpty());
        editor.show();
        sent.clear();
        choose(row.path);
        EXPECT_EQ(tipText(), "Unusable picture: PNG or JPEG up to 16 MB");
        EXPECT_EQ(preview(), before);
        // The tip is modal, so its timer is fired to end it before Confirm is pressed.
        uikit::fire(tipWindow() ? tipWindow()->findChild<QTimer*>() : nullptr);
        // The name is unchanged, so anything sent here could only be the refused picture.
        confirm();
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(EditUserInfoTest, previewIsTheRoundPictureScaledToFit)
{
    const QColor blue(40, 160, 220);
    // Both ways a picture gets into the preview must give the same round result.
    const struct {
        const char* how;
        std::function<void(EditUserInfoTest&, const QString&)> show;
    } rows[] = {
        {"the account picture", [](EditUserInfoTest& t, const QString& p) { t.editor.SetHeadPortrait(p); }},
        {"a chosen picture", [](EditUserInfoTest& t, const QString& p) { t.choose(p); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        row.show(*this, makePicture("wide.png", {200, 100}, "PNG", blue));
        const QImage round = preview();
        // 200 x 100 is scaled to the 120-pixel width, which gives a height of 60: the proportions
        // are kept and nothing is cropped to a square.
        ASSERT_EQ(round.size(), QSize(120, 60));
        // The oval is centred at (60, 30) with half-axes 60 and 30. For (1, 1) the sum (59/60)² +
        // (29/30)² is about 1.9, above 1 and so outside; (118, 58) is outside in the same way.
        EXPECT_EQ(qAlpha(round.pixel(1, 1)), 0) << "outside the oval";
        EXPECT_EQ(qAlpha(round.pixel(118, 58)), 0);
        // The test picture is blue on the left and white on the right. Columns 30 and 90 come from
        // about 50 and 150 of 200, well inside either half, and the tolerance allows for
        // smoothing.
        EXPECT_TRUE(uikit::sameColor(round.pixelColor(30, 30), blue, 6));
        EXPECT_TRUE(uikit::sameColor(round.pixelColor(90, 30), Qt::white, 6));
    }

    // A portrait file that does not exist falls back to the default picture.
    editor.SetHeadPortrait(QDir::homePath() + "/no-such-picture.jpg");
    EXPECT_EQ(preview().size(), QSize(120, 120)) << "the default user picture";
    sent.clear();
    // The same file is not sent while the account shows it, as an earlier row checks. With the
    // default on show it is a change again and must be sent.
    choose(current);
    confirm();
    EXPECT_EQ(sent, std::vector<std::string>{"photo:" + utf8(current)})
        << "the default picture is what the account shows now";
}

TEST_F(EditUserInfoTest, copyButtonsPutTheMaskedTextOnTheClipboard)
{
    // The buttons copy what the labels display, not the full values: 13812345678 keeps its first
    // three and last four digits.
    const struct {
        const char* button;
        const char* expected;
    } rows[] = {{"pushButton_CopyID", "u-ann"},
                {"pushButton_CopyPhone", "138****5678"},
                {"pushButton_CopyEmail", "a***d@example.com"}};
    // A known position, from which the place of the tip is worked out below.
    editor.move(300, 200);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        // Overwritten first, so a button that copies nothing cannot pass on the text of the row
        // before.
        uikit::setClipboardText("before");
        uikit::click(child<QPushButton>(&editor, row.button));
        EXPECT_EQ(uikit::clipboardText(), row.expected);
        UI_PopupTips* shown = tipWindow();
        ASSERT_TRUE(shown);
        EXPECT_EQ(tipText(), "Copied");
        // Centred under the 440-pixel-wide editor and 20 pixels below its bottom edge: the middle
        // is at x = 520 and the top at y = 660.
        EXPECT_EQ(shown->pos(), QPoint(300 + 440 / 2 - shown->width() / 2, 200 + 440 + 20));
        EXPECT_TRUE(shown->isModal()) << "the editor waits for the tip";
        // Ends the tip, so that the next row finds its own tip and not this one.
        uikit::fire(shown->findChild<QTimer*>());
        EXPECT_FALSE(shown->isVisible());
    }
}

TEST_F(EditUserInfoTest, rowsFollowTheAccount)
{
    // The masks at their edges: a one-letter mail name still gets three stars, a name of no
    // letters gets none, and 12345 keeps three digits before the stars. The number with a plus
    // sign is shown whole.
    const struct {
        const char* what;
        AccountInfo_t info;
        bool phoneRow;
        bool mailCopy;
        const char* mailShown;
        const char* phoneShown;
    } rows[] = {
        {"phone and e-mail", account(), true, true, "a***d@example.com", "138****5678"},
        {"no phone", account("u-ann", "Ann", "", "a@example.com"), false, true, "a***@example.com", ""},
        {"no e-mail", account("u-ann", "Ann", "+4930123", ""), true, false, "", "+4930123"},
        {"an e-mail that starts with @", account("u-ann", "Ann", "12345", "@example.com"), true, true,
         "@example.com", "123****"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        editor.SetUserInfo(row.info);
        // The phone's caption, value and button come and go together, whereas without an e-mail
        // only the copy button goes and the caption stays.
        for (const char* name : {"label_Phone", "label_UserPhone", "pushButton_CopyPhone"})
            EXPECT_EQ(child<QWidget>(&editor, name)->isVisible(), row.phoneRow) << name;
        EXPECT_TRUE(child<QLabel>(&editor, "label_Email")->isVisible());
        EXPECT_EQ(child<QWidget>(&editor, "pushButton_CopyEmail")->isVisible(), row.mailCopy);
        EXPECT_EQ(child<QLabel>(&editor, "label_UserEmail")->text(), row.mailShown);
        EXPECT_EQ(child<QLabel>(&editor, "label_UserPhone")->text(), row.phoneShown);
    }
    // Tags in account data must appear as typed; as rich text the label would render them.
    editor.SetUserInfo(account("<b>u</b>", "Ann", "13812345678", "<i>a</i>@example.com"));
    for (const char* name : {"label_UserID", "label_UserPhone", "label_UserEmail"})
        EXPECT_EQ(child<QLabel>(&editor, name)->textFormat(), Qt::PlainText) << name;
    EXPECT_EQ(child<QLabel>(&editor, "label_UserID")->text(), "<b>u</b>");
}

TEST_F(EditUserInfoTest, confirmLooksSecondaryWhileTheFieldIsEmpty)
{
    auto* button = child<QPushButton>(&editor, "ConfirmButton");
    EXPECT_EQ(button->styleSheet(), STYLE_PRIMARY_BUTTON);
    // Clearing from code and typing a letter both have to restyle the button, so it follows the
    // text and not just key presses.
    field()->clear();
    EXPECT_EQ(button->styleSheet(), STYLE_SECONDARY_BUTTON);
    uikit::typeText(field(), "x");
    EXPECT_EQ(button->styleSheet(), STYLE_PRIMARY_BUTTON);
}

TEST_F(EditUserInfoTest, resetHidesAndEmptiesTheEditor)
{
    // Leaves a picture pending, so the last check can show that the reset dropped it.
    choose(makePicture("chosen.png", {80, 80}, "PNG"));
    editor.ResetUserInfo();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(child<QLabel>(&editor, "label_UserID")->text().isEmpty());
    EXPECT_TRUE(preview().isNull());

    // The editor is used again for another account: its new nickname must go out alone, without
    // the picture chosen before the reset.
    editor.SetUserInfo(account("u-bob", "Bob"));
    editor.show();
    field()->setText("Bobby");
    confirm();
    EXPECT_EQ(sent, std::vector<std::string>{"nick:Bobby"}) << "nothing of the account before";
}

}  // namespace
