#pragma once

// The screen gallery: every window, page, dialog and notable state of the client as a
// PNG for a person to look at. Each area adds a file of screens to the ui_preview program
// (ombrel_add_gallery_screens in cmake/Testing.cmake) and registers them at start-up:
//
//   namespace {
//   const int registered = gallery::add({
//       {"login", "account_page", [] { UI_LoginAccount page; return gallery::shot(page); }},
//   });
//   }
//
// ui_preview renders each screen in zh-CN and en-US (the settings language and the
// compiled-in translation set as the composition root sets them) to
// <out>/<area>/<name>_<lang>.png, or once to <out>/<area>/<name>.png when the screen shows
// no translated text. It runs under a virtual X server in a temporary home.

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

class QWidget;

namespace gallery {

struct Screen {
    QString sArea;
    QString sName;
    // Builds the screen in the current language and answers its picture (null: failed).
    std::function<QImage()> build;
    bool bBothLanguages = true;
};

// Registers screens; the answer only lets a file register from a static initialiser.
int add(std::vector<Screen> screens);
const std::vector<Screen>& screens();

// Shows a widget at its own size, lets it lay out and paint, and grabs it.
QImage shot(QWidget& widget, int settleMs = 50);
// Shows a window and grabs the screen area of `globalRect` (the window's frame when
// empty): pop-ups and toasts over the window are in the picture.
QImage shotOfScreen(QWidget& window, const class QRect& globalRect, int settleMs = 150);

// The file of a screen in the gallery folder `outDir`: <area>/<name>_<language>.png, or
// <area>/<name>.png for an empty language.
QString fileOf(const QString& outDir, const QString& sArea, const QString& sName, const QString& language);
// Puts a picture that a test program other than ui_preview made (a grab of a run that
// only it reaches) into the gallery folder its ctest entry names (OMBREL_GALLERY_DIR), in
// the language given; the file written, empty when none is named or the write failed.
QString addFromTest(const QImage& image, const QString& sArea, const QString& sName, const QString& language);

}  // namespace gallery
