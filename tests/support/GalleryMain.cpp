// ui_preview: renders every registered screen of the gallery for a person to look at.
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/tests/bin/ui_preview <out> [area ...]
// Exits 1 when a screen cannot be built or written.
#include <algorithm>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>

#include "Common/ConfigMgr.h"
#include "Gallery.h"
#include "TempHome.h"
#include "UiKit.h"

namespace {

// A null image, which is how a builder reports failure, prints FAILED just as an unsuccessful save
// does.
bool write(const QImage& image, const QString& file)
{
    const bool ok = !image.isNull() && image.save(file, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

bool render(const gallery::Screen& screen, const QString& outDir)
{
    const QString folder = outDir + "/" + screen.sArea;
    if (!QDir().mkpath(folder)) {
        std::printf("FAILED cannot create %s\n", qPrintable(folder));
        return false;
    }
    // A screen without translated text is built once, under en-US, and the empty language leaves
    // the suffix off its file name.
    if (!screen.bBothLanguages) {
        uikit::LanguageScope language("en-US");
        return write(screen.build(), gallery::fileOf(outDir, screen.sArea, screen.sName, QString()));
    }
    bool ok = true;
    for (const QString& code : uikit::languages()) {
        uikit::LanguageScope language(code);
        // write() stands left of the && so that the second language is still rendered after the
        // first one failed; ok remembers the failure.
        ok = write(screen.build(), gallery::fileOf(outDir, screen.sArea, screen.sName, code)) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Declared before the application so that it is destroyed after it: the configuration is
    // loaded and the screens are built while the temporary home exists.
    auto home = std::make_unique<testsupport::TempHome>();
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
    uikit::ensureClientResources();
    ConfigMgr::getInstance()->LoadConfig();

    // Qt takes the options it knows out of arguments(), so what remains after the program name is
    // the output folder and then the area names.
    const QStringList args = QApplication::arguments().mid(1);
    const QString outDir = args.value(0, QStringLiteral("ui-preview"));
    const QStringList areas = args.mid(1);

    std::vector<gallery::Screen> screens = gallery::screens();
    // Groups the screens by area; the stable sort keeps those of one area in the order they were
    // registered.
    std::stable_sort(screens.begin(), screens.end(), [](const gallery::Screen& a, const gallery::Screen& b) {
        return a.sArea < b.sArea;
    });
    bool ok = true;
    int rendered = 0;
    for (const gallery::Screen& screen : screens) {
        if (!areas.isEmpty() && !areas.contains(screen.sArea))
            continue;
        // As in render(), the call comes first so that one failed screen does not keep the later
        // ones from being drawn.
        ok = render(screen, outDir) && ok;
        ++rendered;
        uikit::hideModalWindows();
    }
    std::printf("%d screens\n", rendered);
    return ok ? 0 : 1;
}
