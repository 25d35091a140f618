/*
 * Lets widget tests act and look as a user does: mouse and key events, waits, pictures, shown
 * texts, dialogs, links and the clipboard. The plain gestures go straight to the given widget,
 * whereas the InWindow ones move the cursor and go to the QWindow, so that Qt itself picks the
 * receiver. Several helpers report trouble with ADD_FAILURE, which marks the test failed but lets
 * it run on, so their callers still get a return. The widget helpers need a QApplication and the
 * GUI thread.
 */
#include "UiKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "Common/ConfigMgr.h"
#include "Common/LanguageStyle.h"
#include "QtWait.h"

// The compiled-in images, translations and country tables live in static libraries;
// naming their initialisers links them into every widget test program.
static void initClientResources()
{
    // The macro declares functions of the global namespace, so this helper must stay outside
    // uikit.
    Q_INIT_RESOURCE(look_resources);
    Q_INIT_RESOURCE(area);
}

namespace uikit {

void ensureClientResources()
{
    initClientResources();
}

// Hidden windows are included; shownWindow() picks the first visible one from this list.
QList<QWidget*> topLevels(const QString& name)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            found << w;
    }
    return found;
}

QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : topLevels(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// ---- mouse and keyboard ---------------------------------------------------------------

QPoint pointIn(const QWidget* widget, QPoint pos)
{
    // QPoint(0, 0) counts as null and so means the centre, which for a 100 x 40 widget is (49,
    // 19).
    return pos.isNull() ? widget->rect().center() : pos;
}

void click(QWidget* widget, Qt::MouseButton button, QPoint pos, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(widget, button, modifiers, pointIn(widget, pos));
}

void doubleClick(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    const QPoint at = pointIn(widget, pos);
    // On a widget mouseDClick sends the double-click event alone. The calls around it complete the
    // order of a real mouse: press, release, double click, release.
    QTest::mousePress(widget, button, Qt::NoModifier, at);
    QTest::mouseRelease(widget, button, Qt::NoModifier, at);
    QTest::mouseDClick(widget, button, Qt::NoModifier, at);
    QTest::mouseRelease(widget, button, Qt::NoModifier, at);
}

void press(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    QTest::mousePress(widget, button, Qt::NoModifier, pointIn(widget, pos));
}

void release(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    QTest::mouseRelease(widget, button, Qt::NoModifier, pointIn(widget, pos));
}

void drag(QWidget* widget, QPoint pos, Qt::MouseButtons buttons)
{
    // A move has no changed button, hence NoButton; the held ones go in `buttons`, by which a
    // widget tells a drag from a hover. Here pos is taken as it is, so (0, 0) is the corner.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

namespace {

// QTest maps only ASCII characters to keys; any other character goes out as the text of
// a key without a code, as an input method delivers it.
void typeCharacter(QWidget* widget, QChar c)
{
    if (c.unicode() < 0x80) {
        QTest::keyClicks(widget, QString(c));
        return;
    }
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}  // namespace

void typeText(QWidget* widget, const QString& text)
{
    // The characters are sent to the widget itself, so they arrive even when its window is not
    // active.
    widget->setFocus(Qt::OtherFocusReason);
    for (const QChar c : text)
        typeCharacter(widget, c);
}

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

void keyDown(QWidget* widget, Qt::Key key, bool autoRepeat)
{
    // Built by hand to carry the auto-repeat flag: a held key is one keyDown without it, more with
    // it and a keyUp at the end. The text is empty, so an edit field gets no character from it.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

void keyUp(QWidget* widget, Qt::Key key, bool autoRepeat)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

QWidget* focusIn(const QWidget* anyWidgetOfTheWindow)
{
    // Asks the window, not the application: QApplication::focusWidget() is null while no window is
    // active, but a window remembers its own focus widget.
    return anyWidgetOfTheWindow ? anyWidgetOfTheWindow->window()->focusWidget() : nullptr;
}

void typeIntoFocus(const QWidget* anyWidgetOfTheWindow, const QString& text)
{
    for (const QChar c : text) {
        // Looked up anew for each character, because a character can move the focus, as in a row
        // of one-digit fields.
        QWidget* target = focusIn(anyWidgetOfTheWindow);
        if (!target) {
            ADD_FAILURE() << "no widget of the window holds the focus";
            return;
        }
        typeCharacter(target, c);
    }
}

void pressKeyInFocus(const QWidget* anyWidgetOfTheWindow, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = focusIn(anyWidgetOfTheWindow);
    if (!target) {
        ADD_FAILURE() << "no widget of the window holds the focus";
        return;
    }
    QTest::keyClick(target, key, modifiers);
}

// ---- gestures through the window ------------------------------------------------------

namespace {

// The widget's window, with the cursor moved to the point and the point in the window.
QWindow* cursorTo(QWidget* widget, QPoint pos, QPoint* inWindow)
{
    // A window that was never created has no handle. Both this and an unexposed window record a
    // failure and return null, on which the callers send nothing.
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window || !window->isExposed()) {
        ADD_FAILURE() << "the widget's window is not shown";
        return nullptr;
    }
    const QPoint global = widget->mapToGlobal(pointIn(widget, pos));
    // The real cursor moves too, for code that asks QCursor::pos(). The platform's move event is
    // handled before the caller's own event, as it could otherwise arrive after a press and look
    // like a drag.
    QCursor::setPos(global);
    QCoreApplication::processEvents();  // the platform's own move to the new point
    *inWindow = window->mapFromGlobal(global);
    return window;
}

}  // namespace

void pressInWindow(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    QPoint at;
    if (QWindow* window = cursorTo(widget, pos, &at))
        QTest::mousePress(window, button, Qt::NoModifier, at);
}

void moveInWindow(QWidget* over, QPoint pos)
{
    QPoint at;
    if (QWindow* window = cursorTo(over, pos, &at))
        QTest::mouseMove(window, at);
}

void releaseInWindow(QWidget* over, QPoint pos, Qt::MouseButton button)
{
    QPoint at;
    if (QWindow* window = cursorTo(over, pos, &at))
        QTest::mouseRelease(window, button, Qt::NoModifier, at);
}

void clickInWindow(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    QPoint at;
    if (QWindow* window = cursorTo(widget, pos, &at))
        QTest::mouseClick(window, button, Qt::NoModifier, at);
}

void doubleClickInWindow(QWidget* widget, QPoint pos, Qt::MouseButton button)
{
    QPoint at;
    if (QWindow* window = cursorTo(widget, pos, &at))
        QTest::mouseDClick(window, button, Qt::NoModifier, at);
}

void dragInWindow(QWidget* from, QWidget* to, QPoint fromPos, QPoint toPos)
{
    // There is one move, straight to the target; a drag that needs points in between is put
    // together from the three calls. `to` is looked up again for the release, so it must outlive
    // the move and still be shown.
    pressInWindow(from, fromPos);
    moveInWindow(to, toPos);
    releaseInWindow(to, toPos);
}

// ---- waiting --------------------------------------------------------------------------

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    return testsupport::waitUntil(done, timeoutMs);
}

bool waitForSignal(QSignalSpy& spy, int count, int timeoutMs)
{
    // Counts from the spy's creation or last clear, so signals that came before this call count
    // too.
    return testsupport::waitUntil([&] { return spy.count() >= count; }, timeoutMs);
}

void settle(int ms)
{
    // The condition never holds, so events are handled for the whole time.
    testsupport::waitUntil([] { return false; }, ms);
}

void fire(QTimer* timer, int times)
{
    ASSERT_TRUE(timer) << "no timer to fire";
    // Emits timeout by name through the meta-object, so the slots run at once without waiting for
    // the interval. The timer's own countdown is not touched. A failed ASSERT leaves only this
    // function, not the calling test.
    for (int i = 0; i < times; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout")) << "the timer has no timeout to deliver";
}

// ---- pictures -------------------------------------------------------------------------

QImage grab(QWidget* widget)
{
    // Queued events such as layout requests are handled first, so that the picture shows their
    // effect.
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

// Takes what the screen shows, including other windows that lie in the rectangle, whereas grab()
// renders the widget alone.
QImage grabScreen(const QRect& globalRect)
{
    QScreen* screen = QGuiApplication::screenAt(globalRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    QCoreApplication::processEvents();
    // grabWindow counts from the screen's own corner: on a screen that starts at x = 1920, a
    // global x of 2000 becomes 80.
    const QRect local = globalRect.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
}

QColor pixel(const QImage& image, QPoint pos)
{
    // A point outside the image gives an invalid colour, which sameColor() matches with nothing.
    return image.valid(pos) ? QColor(image.pixel(pos)) : QColor();
}

QColor pixel(QWidget* widget, QPoint pos)
{
    const QImage image = grab(widget);
    // On a scaled display the image has more pixels than the widget: at a ratio of 1.5 the point
    // (10, 7) is read at (15, 11).
    const qreal ratio = image.devicePixelRatio();
    return pixel(image, QPoint(qRound(pos.x() * ratio), qRound(pos.y() * ratio)));
}

bool sameColor(const QColor& a, const QColor& b, int tolerance)
{
    // Each channel is held to the tolerance by itself: with 2, red 10 and green 10 match red 12
    // and green 8.
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance
           && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance
           && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QString savePng(const QImage& image, const QString& name)
{
    QString folder = qEnvironmentVariable("OMBREL_TEST_OUTPUT_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QString path = folder + "/" + name + (name.endsWith(".png") ? "" : ".png");
    // An empty result means that the picture could not be written.
    return image.save(path, "PNG") ? path : QString();
}

// ---- texts and languages --------------------------------------------------------------

QStringList languages()
{
    return {"zh-CN", "en-US"};
}

// Switches the configured language and installs a matching translator until the object goes. Qt
// asks the translator installed last first, so scopes may nest, provided they end in reverse order
// and each restores the language it found.
LanguageScope::LanguageScope(const QString& code) : m_code(code)
{
    ConfigMgr* config = ConfigMgr::getInstance();
    m_previous = config->GetCurLanguage();
    config->SetLanguage(code, false);
    m_translator = new QTranslator;
    const int nLanguage = LanguageStyleFromCode(code);
    // A failed load is recorded but does not end the constructor, so the destructor finds its
    // members set either way.
    if (!m_translator->load(TranslationFileFor(nLanguage), QCoreApplication::applicationDirPath()))
        ADD_FAILURE() << "the compiled-in translation for " << code.toStdString() << " did not load";
    QCoreApplication::installTranslator(m_translator);
}

LanguageScope::~LanguageScope()
{
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    ConfigMgr::getInstance()->SetLanguage(m_previous, false);
}

bool LanguageScope::english() const
{
    return LanguageStyleFromCode(m_code) == LANGUAGE_ENGLISH;
}

namespace {

// key -> its wording in English and in Chinese, as the text table gives them.
struct Wording {
    QString en;
    QString zh;
};

const QHash<QString, Wording>& keyTable()
{
    // Read on first use and kept for the rest of the program. If the file cannot be opened, the
    // table stays empty and the failure is recorded in the test that asked first.
    static const QHash<QString, Wording> table = [] {
        QHash<QString, Wording> keys;
        QFile file(QStringLiteral(OMBREL_UIKIT_TEXT_TABLE));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read the text table " << OMBREL_UIKIT_TEXT_TABLE;
            return keys;
        }
        QTextStream in(&file);
        in.setCodec("UTF-8");
        bool header = true;
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.trimmed().isEmpty() || line.startsWith('#'))
                continue;
            // The first line that is neither blank nor a comment is skipped as the header.
            if (header) {
                header = false;
                continue;
            }
            const QStringList f = line.split('\t');
            // A row is key, English, Chinese, parted by tabs. Lines with another number of fields
            // are left out, and a repeated key keeps its last row.
            if (f.size() == 3)
                keys.insert(f.at(0), Wording{f.at(1), f.at(2)});
        }
        return keys;
    }();
    return table;
}

void addText(QStringList& texts, const QString& text)
{
    if (!text.isEmpty())
        texts << text;
}

}  // namespace

QStringList visibleTexts(const QWidget* root)
{
    QStringList texts;
    if (!root)
        return texts;
    // findChildren gives only descendants, so root is put in by hand.
    QList<const QWidget*> widgets{root};
    for (const QWidget* w : root->findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        // isVisibleTo asks whether a widget would show if root did, so a window not shown yet
        // still gives its texts while hidden branches drop out. Root itself is read even when
        // hidden.
        if (!w->isVisibleTo(root) && w != root)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            addText(texts, label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            addText(texts, button->text());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            addText(texts, edit->text());
            addText(texts, edit->placeholderText());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // All entries count, not just the current one, so an untranslated entry is found
            // without opening the list.
            for (int i = 0; i < combo->count(); ++i)
                addText(texts, combo->itemText(i));
        }
        addText(texts, w->toolTip());
        // Dialogs with a parent under root are descendants too, so titles can come from them as
        // well.
        if (w->isWindow())
            addText(texts, w->windowTitle());
    }
    return texts;
}

QStringList rawKeysShown(const QWidget* root)
{
    QStringList raw;
    const QHash<QString, Wording>& keys = keyTable();
    const bool english = LanguageStyleFromCode(ConfigMgr::getInstance()->GetCurLanguage()) == LANGUAGE_ENGLISH;
    for (const QString& text : visibleTexts(root)) {
        // Only a text that equals a key in full is found, not a key inside a longer text.
        const auto it = keys.constFind(text);
        // A key whose wording in the current language is the key itself ("Back" in
        // English) is shown correctly.
        if (it != keys.constEnd() && (english ? it->en : it->zh) != text)
            raw << text;
    }
    return raw;
}

// ---- the desktop, the clipboard, the event loop --------------------------------------

UrlRecorder::UrlRecorder(const QStringList& schemes) : m_schemes(schemes)
{
    // From here on openUrl() calls for these schemes go to the slot named "open" instead of the
    // desktop, so that name must stay in step with the class.
    for (const QString& scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder()
{
    // This clears whatever handler the scheme has now; the handler of an earlier recorder does not
    // come back.
    for (const QString& scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void answerFileDialog(const QString& path)
{
    // Returns at once, so it is called before the code that opens the dialog; the timer then fires
    // inside a modal dialog's own event loop. Timer and counter are on the heap because they
    // outlive this call.
    auto* poll = new QTimer;
    auto* waited = new int(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, path] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        // The wait is counted in rounds of 20 ms, so the 250th round without a dialog reaches 5000
        // and gives up.
        if (!dialog && (*waited += poll->interval()) < 5000)
            return;
        // Stopped before the dialog is touched: accepting can open a message box with its own
        // event loop, where a running timer would fire again and use the deleted counter.
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (!dialog) {
            ADD_FAILURE() << "no file dialog opened";
            return;
        }
        // An empty path stands for the user's Cancel.
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // In a folder chooser as in a file chooser: the folder it lies in, then its name.
        // selectFile leaves the name field alone while it has the focus, as it has once
        // the dialog is up: the name goes in as typed.
        const QFileInfo chosen(path);
        dialog->setDirectory(chosen.absolutePath());
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            name->setText(chosen.fileName());
        else
            ADD_FAILURE() << "the file dialog has no name field";
        // The file dialog keeps its accept protected; the slot is the user's OK.
        QMetaObject::invokeMethod(dialog, "accept");
        // Still being visible means that the dialog refused the path. It is rejected so that a
        // caller blocked in its exec() gets control back.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
            dialog->reject();
        }
    });
    poll->start(20);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

std::optional<int> exitCodeOf(const std::function<void()>& action, int timeoutMs)
{
    // The application's own event loop, as in the program: QCoreApplication::exit leaves
    // a flag behind that makes every later nested event loop return at once, and only
    // QCoreApplication::exec clears it again.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        // The guard also leaves with code 0, so this flag is what tells a timeout from an action
        // that really exited with 0.
        timedOut = true;
        QCoreApplication::exit(0);
    });
    guard.start(timeoutMs);
    // Queued so that the action runs inside exec(), where a call to exit() takes effect. The
    // application's loop must not be running already when this function is called.
    QTimer::singleShot(0, [&] { action(); });
    const int code = QCoreApplication::exec();
    if (timedOut)
        return std::nullopt;
    return code;
}

void hideModalWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Popups such as menus and open combo lists are not modal but hold the input too, so they
        // are hidden as well. Hiding a QDialog also ends its exec().
        const bool blocking = w->isModal() || w->windowType() == Qt::Popup;
        if (w->isVisible() && blocking)
            w->hide();
    }
    QCoreApplication::processEvents();
}

}  // namespace uikit
