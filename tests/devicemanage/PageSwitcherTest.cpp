// The page switcher alone: what each button and the number field ask for, what the field
// accepts, and that writing the page back asks for nothing.

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"
#include "UiKit.h"

using namespace uikit;

namespace {

// Drives the page widget through its buttons and its field and records what it asks for. Each test
// builds a fresh Switcher, since the two spies gather signals from construction on: one hears the
// buttons, the other the field. The widget is declared first because the children and both spies
// are looked up on it, and it is destroyed last.
struct Switcher {
    UI_PageWidget widget;
    QLineEdit* field = child<QLineEdit>(&widget, "lineEdit");
    QPushButton* left = child<QPushButton>(&widget, "pushButton_Left");
    QPushButton* right = child<QPushButton>(&widget, "pushButton_Right");
    QSignalSpy change{&widget, &UI_PageWidget::sig_ChangePage};
    QSignalSpy line{&widget, &UI_PageWidget::sig_LineChangePage};

    Switcher() { widget.show(); }
    // The pages asked for, buttons and field alike, in order.
    QList<int> asked() const
    {
        // Button requests are listed before field requests whatever their timing, so the order
        // holds within one signal. The tests raise one kind at a time.
        QList<int> pages;
        for (const QList<QVariant>& args : change)
            pages << args.at(0).toInt();
        for (const QList<QVariant>& args : line)
            pages << args.at(0).toInt();
        return pages;
    }
};

TEST(PageSwitcher, buttonsAskForTheNeighbouringPagesWithoutBounds)
{
    struct Row {
        const char* shows;
        QString field;
        bool leftButton;
        int asked;
    };
    const Row rows[] = {
        {"left on page 1 asks for 0", "1", true, 0},
        {"right asks for the next page", "7", false, 8},
        {"left on an empty field asks for -1", "", true, -1},
        {"right on an empty field asks for 1", "", false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        Switcher s;
        s.widget.SetCurPage(1);
        // Overwrites the 1 just set, so the answer must come from the field's text: 7 with the
        // right button gives 8, and an empty field counts as 0, giving -1 or 1.
        s.field->setText(row.field);
        click(row.leftButton ? s.left : s.right);
        EXPECT_EQ(s.asked(), QList<int>{row.asked});
        EXPECT_TRUE(s.line.isEmpty());
    }
}

TEST(PageSwitcher, theFieldTakesWholeNumbersUpTo999999AndEndsEditingOnlyWithOne)
{
    struct Row {
        const char* shows;
        QString typed;
        QString field;      // what the field holds after typing into an empty one
        QList<int> asked;   // by Return
    };
    // Refused characters are dropped one by one: "-1" loses its minus and leaves 1, and "1000000"
    // keeps its first six digits, 100000.
    const Row rows[] = {
        {"a number is asked for as typed", "42", "42", {42}},
        {"0 is accepted and asked for", "0", "0", {0}},
        {"letters are refused", "abc", "", {}},
        {"a minus sign is refused", "-1", "1", {1}},
        {"a seventh digit is refused", "1000000", "100000", {100000}},
        {"an empty field ends no editing", "", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shows);
        Switcher s;
        s.field->clear();
        typeText(s.field, row.typed);
        EXPECT_EQ(s.field->text(), row.field);
        pressKey(s.field, Qt::Key_Return);
        EXPECT_EQ(s.asked(), row.asked);
        // toInt() gives 0 for text that is no number, so after "abc" the current page must read 0.
        EXPECT_EQ(s.widget.GetCurPage(), row.field.toInt());
    }
}

TEST(PageSwitcher, writingThePageBackAsksForNothing)
{
    Switcher s;
    s.field->setFocus();
    s.widget.SetCurPage(14);
    // Lets pending events run first; a request emitted late would otherwise escape the check for
    // none.
    settle();
    EXPECT_EQ(s.field->text(), "14");
    EXPECT_EQ(s.widget.GetCurPage(), 14);
    EXPECT_TRUE(s.asked().isEmpty());
}

}  // namespace
