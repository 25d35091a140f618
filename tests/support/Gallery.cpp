/*
 * Keeps one process-wide list of screens, filled by add() and read through screens(), and turns
 * widgets into pictures. Both shot functions show the widget first and let it settle before
 * grabbing; one grabs the widget itself, the other a rectangle of the screen.
 */
#include "Gallery.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include "UiKit.h"

namespace gallery {

namespace {

std::vector<Screen>& registry()
{
    // Created on first use, so static initialisers in other files can register in whatever order
    // they run; never deleted, so it also outlasts static destruction.
    static std::vector<Screen>* all = new std::vector<Screen>;
    return *all;
}

}  // namespace

int add(std::vector<Screen> screens)
{
    for (Screen& screen : screens)
        registry().push_back(std::move(screen));
    return static_cast<int>(registry().size());
}

const std::vector<Screen>& screens()
{
    return registry();
}

QImage shot(QWidget& widget, int settleMs)
{
    widget.show();
    uikit::settle(settleMs);
    return widget.grab().toImage();
}

QImage shotOfScreen(QWidget& window, const QRect& globalRect, int settleMs)
{
    window.show();
    window.raise();
    uikit::settle(settleMs);
    const QRect area = globalRect.isEmpty() ? window.frameGeometry() : globalRect;
    return uikit::grabScreen(area);
}

QString fileOf(const QString& outDir, const QString& sArea, const QString& sName, const QString& language)
{
    // For example "out", "login", "account_page" and "en-US" give
    // out/login/account_page_en-US.png.
    return outDir + "/" + sArea + "/" + sName + (language.isEmpty() ? QString() : "_" + language) + ".png";
}

QString addFromTest(const QImage& image, const QString& sArea, const QString& sName, const QString& language)
{
    const QString outDir = qEnvironmentVariable("OMBREL_GALLERY_DIR");
    const QString file = fileOf(outDir, sArea, sName, language);
    // The checks run left to right: the folder must exist before save() can write into it, and an
    // unset variable stops here before a folder is made.
    if (outDir.isEmpty() || image.isNull() || !QDir().mkpath(outDir + "/" + sArea) || !image.save(file, "PNG"))
        return {};
    return file;
}

}  // namespace gallery
