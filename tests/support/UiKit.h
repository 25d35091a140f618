#pragma once

// The shared kit for tests of real widgets: find children, click and type with QTest (so
// validators, textEdited and focus changes run as for a user), wait with a bound, grab
// pictures and read pixels, build a page in either language, record the addresses the
// client hands to the desktop, read the clipboard and catch the end of an event loop.
// GUI thread only.

#include <functional>
#include <optional>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include "QtPrinters.h"

inline void PrintTo(const QColor& c, std::ostream* os)
{
    *os << c.name(QColor::HexArgb).toStdString();
}

class QTimer;
class QTranslator;

namespace uikit {

// Registers the client's compiled-in images, translations and country tables (they live
// in static libraries a test program might otherwise not link). The UI test main and the
// gallery call it first.
void ensureClientResources();

// ---- finding ------------------------------------------------------------------------

// The child of `root` with that object name and type; a test failure naming the missing
// name (and nullptr) when there is none. Use as: auto* b = child<QPushButton>(w, "x"); ASSERT_TRUE(b);
template <typename T = QWidget>
T* child(const QObject* root, const QString& name)
{
    T* found = root ? root->findChild<T*>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no child named \"" << name.toStdString() << "\" of the expected type under "
                      << (root ? root->objectName().toStdString() : std::string("(null)"));
    return found;
}

// The first child of that type; a test failure when there is none. findChild by type
// matches subclasses, and a class without Q_OBJECT matches as its base: find such
// children by name.
template <typename T>
T* childOfType(const QObject* root)
{
    T* found = root ? root->findChild<T*>() : nullptr;
    if (!found)
        ADD_FAILURE() << "no child of type " << T::staticMetaObject.className();
    return found;
}

// The one top-level widget of that type (a parentless dialog its owner keeps); where
// several owners keep one each (every page has its own pop-ups), the one shown. A test
// failure when that leaves none or more than one.
template <typename T>
T* topLevelOfType()
{
    QList<T*> all;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (T* typed = qobject_cast<T*>(widget))
            all << typed;
    QList<T*> candidates = all;
    if (all.size() > 1) {
        candidates.clear();
        for (T* typed : all)
            if (typed->isVisible())
                candidates << typed;
    }
    if (candidates.size() != 1) {
        ADD_FAILURE() << all.size() << " top-level widgets of type " << T::staticMetaObject.className() << ", "
                      << candidates.size() << " of them to choose from";
        return nullptr;
    }
    return candidates.first();
}

// Whether a child of that name exists (no failure).
inline bool hasChild(const QObject* root, const QString& name)
{
    return root && root->findChild<QObject*>(name) != nullptr;
}

// The top-level widgets (parentless pop-ups included) with that object name, shown or
// not; and the first of them that is visible (nullptr when none is).
QList<QWidget*> topLevels(const QString& name);
QWidget* shownWindow(const QString& name);

// ---- mouse and keyboard ---------------------------------------------------------------

// A point inside the widget; its centre when `pos` is null.
QPoint pointIn(const QWidget* widget, QPoint pos = QPoint());
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = QPoint(),
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The real order of a double click: press, release, double-click, release.
void doubleClick(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
void press(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
void release(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
// A mouse move with the left button held (QTest::mouseMove sends no buttons).
void drag(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton);
// Types each character as a key press, after giving the widget the keyboard focus.
void typeText(QWidget* widget, const QString& text);
void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void keyDown(QWidget* widget, Qt::Key key, bool autoRepeat = false);
void keyUp(QWidget* widget, Qt::Key key, bool autoRepeat = false);
// Where the keyboard focus of the widget's top-level window is.
QWidget* focusIn(const QWidget* anyWidgetOfTheWindow);
// Types each character into whichever widget of the window holds the focus at that
// moment, as a keyboard does: a field that hands the focus on gets only its share.
void typeIntoFocus(const QWidget* anyWidgetOfTheWindow, const QString& text);
void pressKeyInFocus(const QWidget* anyWidgetOfTheWindow, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// ---- gestures through the window ------------------------------------------------------
// Mouse events sent to the widget's shown top-level window as the platform sends them, so
// Qt picks the receiver: the widget under the cursor, and for moves and the release the
// widget that got the press (the mouse grab). The cursor goes to each event's point
// first, so QCursor::pos() is where it happened. `pos` is in the widget; its centre when null.
void pressInWindow(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
void moveInWindow(QWidget* over, QPoint pos = QPoint());  // with the pressed buttons held
void releaseInWindow(QWidget* over, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
void clickInWindow(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
// Press, release, press (the double click), release.
void doubleClickInWindow(QWidget* widget, QPoint pos = QPoint(), Qt::MouseButton button = Qt::LeftButton);
// Press on `from`, move over `to` and release there: a drag without a drag object.
void dragInWindow(QWidget* from, QWidget* to, QPoint fromPos = QPoint(), QPoint toPos = QPoint());

// ---- waiting --------------------------------------------------------------------------

// Runs the event loop until `done` holds or the time is up; answers `done`.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Until the spy has seen at least `count` emissions.
bool waitForSignal(QSignalSpy& spy, int count = 1, int timeoutMs = 5000);
// Runs the event loop for a while (for rows that check that nothing happens).
void settle(int ms = 50);
// Delivers a timer's timeout `times` times at once, as if its interval had passed, so a
// test drives a widget's countdown without waiting for it. The timer's own schedule is
// left as it was.
void fire(QTimer* timer, int times = 1);

// ---- pictures -------------------------------------------------------------------------

// The widget as shown (QWidget::grab; OpenGL children included under Xvfb).
QImage grab(QWidget* widget);
// The screen area of a rectangle in global coordinates: top-level pop-ups over a window
// included (needs a real X server).
QImage grabScreen(const QRect& globalRect);
QColor pixel(const QImage& image, QPoint pos);
QColor pixel(QWidget* widget, QPoint pos);
// Every channel within `tolerance` (0-255).
bool sameColor(const QColor& a, const QColor& b, int tolerance = 2);
// Saves into the test's output folder (OMBREL_TEST_OUTPUT_DIR, else the temporary
// folder); the path written, empty on failure.
QString savePng(const QImage& image, const QString& name);

// ---- texts and languages --------------------------------------------------------------

// The two interface languages by their settings code.
QStringList languages();  // {"zh-CN", "en-US"}

// Makes `code` the settings language and installs its compiled-in translation the way
// the composition root does; the previous translation comes back when it ends.
class LanguageScope final {
public:
    explicit LanguageScope(const QString& code);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

    const QString& code() const { return m_code; }
    bool english() const;

private:
    QString m_code;
    QString m_previous;
    QTranslator* m_translator = nullptr;
};

// The texts a user sees in a widget tree: labels, buttons, line edits (text and
// placeholder), combo items, tool tips, window titles of visible widgets.
QStringList visibleTexts(const QWidget* root);
// Those visible texts that are a translation key shown untranslated: a key whose wording
// in the settings language differs from the key itself.
QStringList rawKeysShown(const QWidget* root);

// ---- the desktop, the clipboard, the event loop --------------------------------------

// Records every address the client hands to QDesktopServices::openUrl for the given
// schemes, so nothing reaches the desktop; the handlers go when it ends.
class UrlRecorder final : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QStringList& schemes = {"http", "https", "file", "mailto", "ftp", "smb",
                                                       "javascript", "tel"});
    ~UrlRecorder() override;

    const QList<QUrl>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }
    // Runs for each address as it is handed over, before open returns (to see what the
    // client had done by then).
    std::function<void(const QUrl&)> onOpen;

public slots:
    void open(const QUrl& url)
    {
        m_urls << url;
        if (onOpen)
            onOpen(url);
    }

private:
    QStringList m_schemes;
    QList<QUrl> m_urls;
};

// Answers the next standard file or folder chooser the client opens (within 5 s), as a
// user would: chooses `path` (a file, or a folder in a folder chooser), or cancels for an
// empty path. Call it before the click that opens the chooser, which runs its own event
// loop.
void answerFileDialog(const QString& path);

QString clipboardText();
void setClipboardText(const QString& text);

// Runs the application's event loop around `action` and answers the code it was ended
// with (QCoreApplication::exit or quit), or nothing when it did not end within the time.
// Call it from a test, never from inside an event loop. A test that makes the code under
// test exit must do so through this probe: an exit outside QCoreApplication::exec makes
// every later event loop of the program return at once.
std::optional<int> exitCodeOf(const std::function<void()>& action, int timeoutMs = 5000);

// Hides every visible modal window and pop-up; the UI test main calls it after each
// test, so a modal window of one test never blocks the next.
void hideModalWindows();

}  // namespace uikit
