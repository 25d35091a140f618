// The UI test kit itself: what every widget test relies on.
#include <QCursor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Common/Translate.h"
#include "UiKit.h"

TEST(UiKitTest, languageScopeInstallsTheCompiledInTranslationOfEachLanguage)
{
    QStringList seen;
    for (const QString& code : uikit::languages()) {
        // The scope ends with each pass of the loop, so one language is gone before the next is
        // installed.
        uikit::LanguageScope language(code);
        seen << trKey("Login Btn");
    }
    ASSERT_EQ(seen.size(), 2);
    // Three comparisons are needed. Two different texts prove that the language changed, and
    // neither may equal the key, since trKey() returns the key when it finds no translation.
    EXPECT_NE(seen.at(0), seen.at(1));
    EXPECT_NE(seen.at(0), QStringLiteral("Login Btn"));
    EXPECT_NE(seen.at(1), QStringLiteral("Login Btn"));
}

TEST(UiKitTest, rawKeysShownFindsAnUntranslatedKeyAndNothingElse)
{
    QWidget page;
    auto* raw = new QLabel("Login Btn", &page);
    auto* plain = new QLabel("Hello", &page);
    Q_UNUSED(plain);
    // "Hello" is no key, so it must not be reported; only the label that shows a key as it stands
    // counts.
    EXPECT_EQ(uikit::rawKeysShown(&page), QStringList{"Login Btn"});
    raw->setText(trKey("Login Btn"));
    uikit::LanguageScope language("en-US");
    // Installing a translator does not alter text a label already holds, so it has to be set again
    // inside the scope.
    raw->setText(trKey("Login Btn"));
    EXPECT_TRUE(uikit::rawKeysShown(&page).isEmpty());
}

TEST(UiKitTest, typedTextRunsThroughTheValidatorAndTextEdited)
{
    QLineEdit edit;
    // With room for three characters the "d" is refused, which leaves "abc" and three signals.
    // Setting the text in one go with setText() would emit no textEdited at all.
    edit.setMaxLength(3);
    int edits = 0;
    QObject::connect(&edit, &QLineEdit::textEdited, [&] { ++edits; });
    edit.show();
    uikit::typeText(&edit, "abcd");
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
    EXPECT_EQ(edits, 3);
}

TEST(UiKitTest, exitCodeOfCatchesTheCodeAndTimesOut)
{
    EXPECT_EQ(uikit::exitCodeOf([] { QCoreApplication::exit(9528); }), 9528);
    // Nothing calls exit() here, so the wait has to end by its limit and report no value instead
    // of some default code.
    EXPECT_FALSE(uikit::exitCodeOf([] {}, 50).has_value());
}

TEST(UiKitTest, urlRecorderKeepsAddressesFromTheDesktop)
{
    // Has to exist before the first openUrl() call, or that address would go to the real desktop.
    uikit::UrlRecorder recorder;
    QDesktopServices::openUrl(QUrl("https://example.invalid/a"));
    QDesktopServices::openUrl(QUrl::fromLocalFile("/tmp/x"));
    ASSERT_EQ(recorder.urls().size(), 2);
    EXPECT_EQ(recorder.urls().at(0).host(), QStringLiteral("example.invalid"));
    EXPECT_EQ(recorder.urls().at(1).scheme(), QStringLiteral("file"));
}

TEST(UiKitTest, clickReachesTheButtonAndTheClipboardRoundTrips)
{
    QPushButton button("x");
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    uikit::click(&button);
    EXPECT_EQ(clicks, 1);
    uikit::setClipboardText("copied");
    EXPECT_EQ(uikit::clipboardText(), QStringLiteral("copied"));
}

namespace {

// Records the mouse events a widget gets itself, with the cursor where each happened.
class MouseLog final : public QWidget {
public:
    QStringList events;
    QPoint releaseCursor;

protected:
    // The base class is not called, so the event stays accepted and is not passed on to the
    // parent. The left button prints as 1, hence "press 1".
    void mousePressEvent(QMouseEvent* e) override { events << QString("press %1").arg(e->button()); }
    void mouseMoveEvent(QMouseEvent*) override { events << "move"; }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        events << QString("release %1").arg(e->button());
        releaseCursor = QCursor::pos();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { events << "double"; }
};

}  // namespace

TEST(UiKitTest, aDragThroughTheWindowReleasesOnThePressedWidgetWithTheCursorThere)
{
    QWidget window;
    window.resize(300, 100);
    // Created without a parent; adding them to the layout hands both to the window, which deletes
    // them.
    auto* from = new MouseLog;
    auto* to = new MouseLog;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(from);
    layout->addWidget(to);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    uikit::dragInWindow(from, to);
    // Only the first and last entries are fixed, as the number of moves between them is left to
    // the kit.
    EXPECT_EQ(from->events.first(), "press 1");
    EXPECT_TRUE(from->events.contains("move"));
    EXPECT_EQ(from->events.last(), "release 1");
    EXPECT_TRUE(to->events.isEmpty());  // the mouse grab kept everything on the pressed widget
    EXPECT_EQ(from->releaseCursor, to->mapToGlobal(to->rect().center()));

    from->events.clear();
    uikit::doubleClickInWindow(from);
    EXPECT_TRUE(from->events.contains("double"));
    // Qt sends the double-click event in place of the second press, so there are two releases but
    // only one further press entry.
    EXPECT_EQ(from->events.count("release 1"), 2);
}
