// Build-time tool: renders every picture of the client from images.tsv into the build
// tree, one PNG per row and tree. Icons come from the installed icon set (SVG, rendered
// with Qt's SVG renderer in the palette colour of the row); backgrounds, layout grids,
// badges and the other pictures no icon fits are painted here with QPainter.
//
// usage: ombrel_imagegen TABLE ICON_DIR OUT_DIR
//   ICON_DIR is the icon set's "icons" folder (with outline/ and filled/).
//   OUT_DIR receives imgnavlo/navloicon/... and img/icon/...

#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// One picture of the table. readTable makes sure that the five leading fields are there and that
// the size is positive; whether trees, kind and args make sense shows later, in Generator::render.
struct Row {
    // Counted from 1 with blank and comment lines included, so that an error message leads to the
    // right place in an editor.
    int line = 0;
    QString path;
    QString trees;
    QSize size;
    QString kind;
    // The fields after the kind. How many are needed and what they mean depends on the kind, see
    // paint().
    QStringList args;
};

// The colour names a row may use. Eight-digit values put the alpha first: "#D9FFFFFF" is white
// with alpha 0xD9 = 217, about 85 % opaque. The table is built on the first call and shared from
// then on.
const QHash<QString, QColor>& palette()
{
    static const QHash<QString, QColor> colours = {
        {"white", QColor("#FFFFFF")},   {"text", QColor("#D9FFFFFF")},
        {"dim", QColor("#A6FFFFFF")},   {"hint", QColor("#595959")},
        {"accent", QColor("#D70010")},  {"online", QColor("#0CD166")},
        {"offline", QColor("#ABABAB")},
    };
    return colours;
}

// The glows and the speed button spell this colour as 215, 0, 16 (D7, 00, 10 in hex) to give it an
// alpha, so a new accent has to be entered there and in palette() too.
const QColor kAccent("#D70010");
const QColor kPanel("#1C1C1E");
const QColor kDialog("#1F1F1F");
const QColor kBorder("#333333");

// Turns rows into PNG files. A method that can fail returns false and puts the reason into *error,
// which travels up unchanged until main prints it with the row's position.
class Generator {
public:
    Generator(QString iconDir, QString outDir) : m_iconDir(std::move(iconDir)), m_outDir(std::move(outDir)) {}

    // Paints the row once and saves the same image under each tree the row names. Painting and the
    // tree check come first, so a bad row writes nothing; a failed save in the second tree leaves
    // the first file in place.
    bool render(const Row& row, QString* error)
    {
        QImage image(row.size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and whatever a kind does not paint over has to be
        // see-through in the PNG.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        if (!paint(row, painter, error))
            return false;
        painter.end();

        const QStringList roots = treeRoots(row.trees);
        if (roots.isEmpty()) {
            *error = QString("unknown trees \"%1\"").arg(row.trees);
            return false;
        }
        for (const QString& root : roots) {
            const QString file = m_outDir + "/" + root + "/" + row.path;
            // row.path may contain folders, and QImage::save does not create them.
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (!image.save(file, "PNG")) {
                *error = "cannot write " + file;
                return false;
            }
        }
        return true;
    }

private:
    // An empty list stands for an unknown word, which render reports as an error.
    static QStringList treeRoots(const QString& trees)
    {
        if (trees == "both")
            return {"imgnavlo/navloicon", "img/icon"};
        if (trees == "navlo")
            return {"imgnavlo/navloicon"};
        if (trees == "img")
            return {"img/icon"};
        return {};
    }

    bool colour(const QString& name, QColor* value, QString* error) const
    {
        auto it = palette().find(name);
        if (it == palette().end()) {
            *error = QString("unknown colour \"%1\"").arg(name);
            return false;
        }
        *value = it.value();
        return true;
    }

    // index counts from 0 and the message from 1: a "badge" row with a text but no colour fails at
    // index 1 with "needs at least 2 arguments".
    bool arg(const Row& row, int index, QString* value, QString* error) const
    {
        if (index >= row.args.size()) {
            *error = QString("kind %1 needs at least %2 arguments").arg(row.kind).arg(index + 1);
            return false;
        }
        *value = row.args.at(index);
        return true;
    }

    // The icon set draws with "currentColor"; the palette colour replaces it before
    // rendering, and its alpha becomes the opacity of the whole icon.
    bool drawIcon(QPainter& painter, const QString& name, const QColor& colour, const QRectF& box,
                  QString* error)
    {
        // "home" leads to ICON_DIR/outline/home.svg and "filled/user" to ICON_DIR/filled/user.svg,
        // so the outline set is the default.
        const QString file = name.startsWith("filled/") ? m_iconDir + "/" + name + ".svg"
                                                        : m_iconDir + "/outline/" + name + ".svg";
        QFile svg(file);
        if (!svg.open(QIODevice::ReadOnly)) {
            *error = "icon not found: " + file;
            return false;
        }
        QByteArray text = svg.readAll();
        // HexRgb leaves the alpha out, because setOpacity below applies it: "dim" is drawn as
        // #ffffff at an opacity of about 0.65.
        text.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(text);
        if (!renderer.isValid()) {
            *error = "icon not readable: " + file;
            return false;
        }
        // Without the save and restore, the opacity would stay on the painter for whatever the
        // caller draws next.
        painter.save();
        painter.setOpacity(colour.alphaF());
        renderer.render(&painter, box);
        painter.restore();
        return true;
    }

    // A square in the middle of the picture, also when the picture is not square: side 22.5 in 40
    // x 30 starts at (8.75, 3.75).
    static QRectF centred(const QSize& size, double side)
    {
        return QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side);
    }

    // Picks the drawing by row.kind; each branch fetches its arguments before it draws. The order
    // inside the conditions matters: a1 has to be filled by arg() before colour() looks it up, and
    // the first failure stops the chain, so its message is the one kept. Surplus arguments are
    // ignored.
    bool paint(const Row& row, QPainter& painter, QString* error)
    {
        const QSize size = row.size;
        const double shorter = qMin(size.width(), size.height());
        QString a0, a1;
        QColor c;

        if (row.kind == "icon") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error) || !colour(a1, &c, error))
                return false;
            // The optional third argument is the icon's share of the shorter side: 0.5 in a 40 x
            // 30 picture gives a 15 px icon, and leaving it out gives 22.5 px.
            const double scale = row.args.size() > 2 ? row.args.at(2).toDouble() : 0.75;
            return drawIcon(painter, a0, c, centred(size, shorter * scale), error);
        }
        if (row.kind == "boxicon") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error) || !colour(a1, &c, error))
                return false;
            painter.setPen(QPen(kBorder, 1));
            painter.setBrush(kPanel);
            // A pen 1 px wide is centred on its path. Starting at 0.5 puts the stroke exactly on
            // the outermost pixels; from 0 it would be half cut off and blurred. The other 1 px
            // frames here use the same inset.
            painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
            return drawIcon(painter, a0, c, centred(size, shorter * 0.45), error);
        }
        if (row.kind == "badge") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error) || !colour(a1, &c, error))
                return false;
            paintBadge(painter, size, a0, c);
            return true;
        }
        if (row.kind == "source") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error) || !colour(a1, &c, error))
                return false;
            painter.setPen(QPen(c, 1.5));
            painter.setBrush(Qt::NoBrush);
            // The frame stays 4 px off the top and bottom, and the icon is sized by the height,
            // not by the shorter side as in the kinds above.
            painter.drawRoundedRect(QRectF(1, 4, size.width() - 2, size.height() - 8), 4, 4);
            return drawIcon(painter, a0, c, centred(size, size.height() * 0.55), error);
        }
        if (row.kind == "layout") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error) || !colour(a1, &c, error))
                return false;
            // toInt gives 0 for text that is not a number, and 0 has no layout, so such a row ends
            // in paintLayout's error.
            return paintLayout(painter, size, a0.toInt(), c, error);
        }
        if (row.kind == "check") {
            if (!arg(row, 0, &a0, error))
                return false;
            // Exactly "on" selects the ticked box; another word gives the empty one. The kinds
            // "speed" and "page" read their state the same way.
            paintCheck(painter, size, a0 == "on");
            return true;
        }
        if (row.kind == "pad") {
            if (!arg(row, 0, &a0, error))
                return false;
            return paintPad(painter, size, a0, error);
        }
        if (row.kind == "speed") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error))
                return false;
            paintSpeed(painter, size, a0.toInt(), a1 == "on");
            return true;
        }
        if (row.kind == "page") {
            if (!arg(row, 0, &a0, error) || !arg(row, 1, &a1, error))
                return false;
            const bool on = a1 == "on";
            if (on) {
                // The selected page gets a bar 3 px high at the bottom edge, over the middle 60 %
                // of the width: in a picture 100 px wide it runs from 20 to 80.
                painter.fillRect(QRectF(size.width() * 0.2, size.height() - 3, size.width() * 0.6, 3), kAccent);
            }
            return drawIcon(painter, a0, on ? QColor("#FFFFFF") : palette().value("dim"),
                            centred(size, shorter * 0.6), error);
        }
        if (row.kind == "backdrop") {
            if (!arg(row, 0, &a0, error))
                return false;
            return paintBackdrop(painter, size, a0, error);
        }
        if (row.kind == "avatar") {
            // Takes no arguments: a filled disc the size of the picture, with the user icon in
            // fixed greys that are not in palette().
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor("#2D2C2C"));
            painter.drawEllipse(QRectF(0, 0, size.width(), size.height()));
            return drawIcon(painter, "filled/user", QColor("#8C8C8C"), centred(size, shorter * 0.6), error);
        }
        if (row.kind == "qr") {
            paintCode(painter, size);
            return true;
        }
        if (row.kind == "wordmark") {
            if (!arg(row, 0, &a0, error))
                return false;
            paintWordmark(painter, size, a0);
            return true;
        }
        if (row.kind == "cursor") {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kAccent);
            // The line is 2 px wide around the middle, and the head is a triangle pointing down
            // whose depth follows the width. At 10 px wide the line covers 4 to 6 and the tip lies
            // at y = 6.
            const double mid = size.width() / 2.0;
            painter.drawRect(QRectF(mid - 1, 0, 2, size.height()));
            QPainterPath head;
            head.moveTo(0, 0);
            head.lineTo(size.width(), 0);
            head.lineTo(mid, size.width() * 0.6);
            head.closeSubpath();
            painter.drawPath(head);
            return true;
        }
        *error = QString("unknown kind \"%1\"").arg(row.kind);
        return false;
    }

    // Draws a short text in a rounded frame. The frame leaves more room above and below (6.5 px)
    // than at the sides (2.5 px), and nothing scales the text to fit it.
    static void paintBadge(QPainter& painter, const QSize& size, const QString& text, const QColor& c)
    {
        const QRectF frame(2.5, 6.5, size.width() - 5, size.height() - 13);
        painter.setPen(QPen(c, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 3, 3);
        QFont font("DejaVu Sans");
        // Texts of four or more characters get the smaller size. Pixel sizes keep the result
        // independent of the screen resolution Qt assumes.
        font.setPixelSize(text.size() > 3 ? 10 : 11);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(frame, Qt::AlignCenter, text);
    }

    // Cell rectangles in a unit square for each split count; big cells first.
    static QList<QRectF> layoutCells(int count)
    {
        QList<QRectF> cells;
        // Adds n * n equal cells row by row; for n = 2 they start at (0, 0), (0.5, 0), (0, 0.5)
        // and (0.5, 0.5).
        auto grid = [&cells](int n) {
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c)
                    cells << QRectF(double(c) / n, double(r) / n, 1.0 / n, 1.0 / n);
        };
        switch (count) {
        case 1: grid(1); break;
        case 4: grid(2); break;
        case 9: grid(3); break;
        case 16: grid(4); break;
        case 25: grid(5); break;
        // One cell of two thirds by two thirds, two small ones to its right and three below: 4/9 +
        // 5 * 1/9 fills the square.
        case 6: {
            const double t = 1.0 / 3;
            cells << QRectF(0, 0, 2 * t, 2 * t) << QRectF(2 * t, 0, t, t) << QRectF(2 * t, t, t, t)
                  << QRectF(0, 2 * t, t, t) << QRectF(t, 2 * t, t, t) << QRectF(2 * t, 2 * t, t, t);
            break;
        }
        // One cell of three quarters by three quarters, three small ones to its right and four
        // below: 9/16 + 7 * 1/16 fills the square.
        case 8: {
            const double q = 0.25;
            cells << QRectF(0, 0, 3 * q, 3 * q);
            for (int i = 0; i < 3; ++i)
                cells << QRectF(3 * q, i * q, q, q);
            for (int i = 0; i < 4; ++i)
                cells << QRectF(i * q, 3 * q, q, q);
            break;
        }
        // A double-sized cell in the middle with the outer ring of a 4 x 4 grid around it: the
        // test skips the four inner places, which leaves 12 + 1 cells.
        case 13: {
            const double q = 0.25;
            cells << QRectF(q, q, 2 * q, 2 * q);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    if (!(r >= 1 && r <= 2 && c >= 1 && c <= 2))
                        cells << QRectF(c * q, r * q, q, q);
            break;
        }
        // The list stays empty for other counts, which paintLayout takes as an error.
        default: break;
        }
        return cells;
    }

    // Scales the unit cells to the picture less a 7 px margin and outlines them.
    static bool paintLayout(QPainter& painter, const QSize& size, int count, const QColor& c, QString* error)
    {
        const QList<QRectF> cells = layoutCells(count);
        if (cells.isEmpty()) {
            *error = QString("no split layout of %1 windows").arg(count);
            return false;
        }
        const QRectF area(7, 7, size.width() - 14, size.height() - 14);
        painter.setPen(QPen(c, 1));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF& cell : cells) {
            const QRectF r(area.x() + cell.x() * area.width(), area.y() + cell.y() * area.height(),
                           cell.width() * area.width(), cell.height() * area.height());
            // Each outline is drawn inside its own cell, so neighbours show two lines side by side
            // instead of sharing one. In a 32 x 32 picture with 9 windows the second cell spans x
            // 13 to 19 and is drawn from 13.5 to 18.5.
            painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        return true;
    }

    static void paintCheck(QPainter& painter, const QSize& size, bool on)
    {
        const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kAccent);
            painter.drawRoundedRect(box, 2, 2);
            QPen tick(QColor("#FFFFFF"), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter.setPen(tick);
            const double w = size.width(), h = size.height();
            // The tick's points are shares of the size, so it scales with the box: at 16 x 16 it
            // runs from (4, 8.32) down to (6.88, 11.2) and up to (12.16, 5.12).
            painter.drawPolyline(QPolygonF({QPointF(w * 0.25, h * 0.52), QPointF(w * 0.43, h * 0.7),
                                            QPointF(w * 0.76, h * 0.32)}));
        } else {
            painter.setPen(QPen(QColor("#A6FFFFFF"), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 2, 2);
        }
    }

    // Paints from the bottom up: ring, glowing slice, centre disc, arrows. The centre disc has to
    // follow the slice, because it covers the slice's inner tip. Not static, since drawIcon needs
    // the icon folder.
    bool paintPad(QPainter& painter, const QSize& size, const QString& direction, QString* error)
    {
        static const QStringList directions = {"rest", "up", "down", "left", "right"};
        // Has to come before the angle lookup, where an unknown word would yield 0 and light the
        // right-hand side.
        if (!directions.contains(direction)) {
            *error = QString("unknown pad direction \"%1\"").arg(direction);
            return false;
        }
        const QRectF ring(1, 1, size.width() - 2, size.height() - 2);
        painter.setPen(QPen(kBorder, 1));
        painter.setBrush(QColor("#111111"));
        painter.drawEllipse(ring);
        const QPointF centre = ring.center();
        const double radius = ring.width() / 2;
        if (direction != "rest") {
            static const QHash<QString, int> angles = {{"right", 0}, {"up", 90}, {"left", 180}, {"down", 270}};
            QPainterPath slice;
            slice.moveTo(centre);
            // Qt counts angles in degrees counter-clockwise from the right. The slice is centred
            // on its direction: "up" starts at 90 - 45 = 45 and sweeps 90 degrees to 135.
            slice.arcTo(ring, angles.value(direction) - 45, 90);
            slice.closeSubpath();
            QRadialGradient glow(centre, radius);
            // Fully transparent up to 30 % of the radius, then rising towards the rim. Both stops
            // have the same red, so just the alpha changes.
            glow.setColorAt(0.3, QColor(215, 0, 16, 0));
            glow.setColorAt(1.0, QColor(215, 0, 16, 170));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawPath(slice);
        }
        painter.setPen(QPen(kBorder, 1));
        painter.setBrush(kPanel);
        painter.drawEllipse(centre, radius * 0.36, radius * 0.36);

        // Sizes and distances are shares of the radius. With a radius of 50 the arrows are 16 px
        // boxes centred 34 px out, so they cover 26 to 42, between the centre disc (18) and the
        // rim (50).
        const double arrow = radius * 0.32;
        const struct { const char* name; const char* icon; QPointF at; } arrows[] = {
            {"up", "filled/caret-up", {centre.x(), centre.y() - radius * 0.68}},
            {"down", "filled/caret-down", {centre.x(), centre.y() + radius * 0.68}},
            {"left", "filled/caret-left", {centre.x() - radius * 0.68, centre.y()}},
            {"right", "filled/caret-right", {centre.x() + radius * 0.68, centre.y()}},
        };
        for (const auto& a : arrows) {
            // "rest" matches none of the names, so all four arrows stay dim.
            const QColor c = direction == a.name ? QColor("#FFFFFF") : QColor("#A6FFFFFF");
            if (!drawIcon(painter, a.icon, c, QRectF(a.at.x() - arrow / 2, a.at.y() - arrow / 2, arrow, arrow), error))
                return false;
        }
        return true;
    }

    // level is the number of bars lit from the left: 0 or less lights none, 3 or more all three.
    // on changes the frame, the background and the lit bars; unlit bars are the same grey either
    // way.
    static void paintSpeed(QPainter& painter, const QSize& size, int level, bool on)
    {
        painter.setPen(QPen(on ? kAccent : kBorder, 1));
        painter.setBrush(on ? QColor(215, 0, 16, 60) : QColor("#111111"));
        painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 2, 2);
        const double barWidth = 4, gap = 3;
        // Three bars and two gaps take 3 * 4 + 2 * 3 = 18 px. In a button 30 px wide they start at
        // 6, 13 and 20.
        const double left = (size.width() - (3 * barWidth + 2 * gap)) / 2;
        const double bottom = size.height() - 6;
        for (int i = 0; i < 3; ++i) {
            const double h = 4 + i * 4;
            const QColor c = i < level ? (on ? QColor("#FFFFFF") : QColor("#A6FFFFFF")) : QColor("#595959");
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
            painter.drawRect(QRectF(left + i * (barWidth + gap), bottom - h, barWidth, h));
        }
    }

    // Paints one of the wide background pictures by its style name; the login styles are matched
    // by prefix, the others by the whole word.
    static bool paintBackdrop(QPainter& painter, const QSize& size, const QString& style, QString* error)
    {
        const QRectF all(0, 0, size.width(), size.height());
        if (style.startsWith("login")) {
            // Four variants of one dark backdrop; the glow moves so the pictures differ.
            const int variant = style == "login" ? 0 : style.mid(5).toInt() - 1;
            QLinearGradient base(all.topLeft(), all.bottomRight());
            base.setColorAt(0, QColor("#242427"));
            base.setColorAt(1, QColor("#0E0E0F"));
            painter.fillRect(all, base);
            const QPointF spots[] = {{0.78, 0.3}, {0.22, 0.3}, {0.75, 0.75}, {0.25, 0.72}};
            // "login" and "login1" both give variant 0, "login3" gives 2. The mask keeps the index
            // within the four spots, so "login5" wraps round to the first. For "login3" at 1000 x
            // 600 the glow sits at (750, 450) with a radius of 420.
            const QPointF spot(spots[variant & 3].x() * size.width(), spots[variant & 3].y() * size.height());
            QRadialGradient glow(spot, size.height() * 0.7);
            glow.setColorAt(0, QColor(215, 0, 16, 70));
            glow.setColorAt(1, QColor(215, 0, 16, 0));
            painter.fillRect(all, glow);
            painter.setPen(QPen(QColor(255, 255, 255, 10), 1));
            // A faint grid, one line each 48 px; the half pixel keeps a line on a single pixel
            // column instead of smearing it over two.
            for (int x = 0; x < size.width(); x += 48)
                painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, size.height()));
            for (int y = 0; y < size.height(); y += 48)
                painter.drawLine(QPointF(0, y + 0.5), QPointF(size.width(), y + 0.5));
            return true;
        }
        if (style == "bar") {
            QLinearGradient g(all.topLeft(), all.bottomLeft());
            g.setColorAt(0, QColor("#2A2A2D"));
            g.setColorAt(1, QColor("#1F1F1F"));
            painter.fillRect(all, g);
            painter.fillRect(QRectF(0, size.height() - 1, size.width(), 1), kBorder);
            return true;
        }
        if (style == "vod") {
            painter.fillRect(all, QColor("#1A1A1A"));
            painter.setPen(QPen(kBorder, 1));
            painter.drawLine(QPointF(0, 0.5), QPointF(size.width(), 0.5));
            painter.drawLine(QPointF(0, size.height() - 0.5), QPointF(size.width(), size.height() - 0.5));
            return true;
        }
        if (style == "capsule") {
            painter.setPen(QPen(kBorder, 1));
            painter.setBrush(QColor("#111111"));
            // Half the height of the drawn outline, so both ends become half circles: a height of
            // 41 gives a radius of 20.
            const double r = (size.height() - 1) / 2.0;
            painter.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
            return true;
        }
        *error = QString("unknown backdrop \"%1\"").arg(style);
        return false;
    }

    // A stand-in code picture: three finder squares and a fixed module pattern. It is
    // not a readable code, so it points nowhere until the real download code replaces it.
    static void paintCode(QPainter& painter, const QSize& size)
    {
        painter.fillRect(QRect(QPoint(0, 0), size), QColor("#FFFFFF"));
        const int modules = 29;
        // 8 px stay white on each side. A width of 132 gives (132 - 16) / 29 = 4 px per module.
        // The height is not looked at, so it should not be less than the width.
        const double cell = (size.width() - 16) / double(modules);
        // The extra 0.3 px lets neighbours overlap, which closes the pale seams antialiasing
        // leaves where a fractional cell size puts edges between pixels.
        auto module = [&](int x, int y) {
            painter.fillRect(QRectF(8 + x * cell, 8 + y * cell, cell + 0.3, cell + 0.3), QColor("#000000"));
        };
        // A 7 x 7 square: a black border one module thick, a white ring, and a black 3 x 3 core.
        auto finder = [&](int ox, int oy) {
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x)
                    if (x == 0 || y == 0 || x == 6 || y == 6 || (x >= 2 && x <= 4 && y >= 2 && y <= 4))
                        module(ox + x, oy + y);
        };
        finder(0, 0);
        finder(modules - 7, 0);
        finder(0, modules - 7);
        // A fixed start value makes each build paint the same picture. It must not be 0, because
        // the shifts and XORs below would then give 0 for ever.
        quint32 state = 0x2545F491u;
        for (int y = 0; y < modules; ++y) {
            for (int x = 0; x < modules; ++x) {
                // The zones are 8 modules wide, not 7, to keep a white strip between a finder
                // square and the pattern.
                const bool inFinder = (x < 8 && y < 8) || (x >= modules - 8 && y < 8) || (x < 8 && y >= modules - 8);
                // The state moves on for modules inside the finder zones too; stepping it just for
                // painted places would change the whole pattern.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                if (!inFinder && (state & 1))
                    module(x, y);
            }
        }
    }

    // The letter size follows the height alone, so a longer text needs a wider row. The underline
    // is 2 px high and starts 3 px above the bottom, which leaves one row free beneath it.
    static void paintWordmark(QPainter& painter, const QSize& size, const QString& text)
    {
        QFont font("DejaVu Sans");
        font.setPixelSize(int(size.height() * 0.6));
        font.setBold(true);
        font.setLetterSpacing(QFont::PercentageSpacing, 115);
        painter.setFont(font);
        painter.setPen(QColor("#FFFFFF"));
        const QRectF all(0, 0, size.width(), size.height());
        painter.drawText(all, Qt::AlignCenter, text);
        painter.fillRect(QRectF(size.width() * 0.1, size.height() - 3, size.width() * 0.8, 2), kAccent);
    }

    // Both folders are joined with "/" where they are used, so they need no trailing slash.
    QString m_iconDir;
    QString m_outDir;
};

// Appends one Row per table line and stops at the first malformed one; rows read before it stay in
// the list. "a/b.png both 40 30 icon home white 0.5" gives the size 40 x 30, the kind "icon" and
// the arguments "home", "white" and "0.5".
bool readTable(const QString& path, QList<Row>* rows, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = "cannot read " + path;
        return false;
    }
    QTextStream in(&file);
    int line = 0;
    while (!in.atEnd()) {
        ++line;
        const QString text = in.readLine().trimmed();
        if (text.isEmpty() || text.startsWith('#'))
            continue;
        // Any run of blanks or tabs separates fields and there is no quoting, so a path or a text
        // cannot contain a space.
        const QStringList fields = text.split(QRegExp("\\s+"), Qt::SkipEmptyParts);
        bool okW = false, okH = false;
        Row row;
        row.line = line;
        if (fields.size() >= 5) {
            row.path = fields.at(0);
            row.trees = fields.at(1);
            row.size = QSize(fields.at(2).toInt(&okW), fields.at(3).toInt(&okH));
            row.kind = fields.at(4);
            row.args = fields.mid(5);
        }
        // With fewer than five fields okW and okH are still false, so this check covers short
        // lines as well. isEmpty() rejects a width or height of 0 or less, for which no image
        // could be made.
        if (!okW || !okH || row.size.isEmpty()) {
            *error = QString("%1:%2: expected path, trees, width, height, kind").arg(path).arg(line);
            return false;
        }
        rows->append(row);
    }
    return true;
}

}  // namespace

// Exit codes: 0 when all rows are written, 1 for a bad table or a failed row, 2 for wrong usage, 3
// when the icon folder is missing.
int main(int argc, char** argv)
{
    // Has to be set before QGuiApplication is constructed, since that loads the platform plugin. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Build machines often run without a session; a private runtime folder keeps Qt quiet.
    QTemporaryDir runtimeDir;
    // runtimeDir is declared before app and so destroyed after it: the folder exists as long as Qt
    // may use it and is then removed.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    // Drawing text with QPainter needs the fonts that QGuiApplication sets up.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: ombrel_imagegen TABLE ICON_DIR OUT_DIR\n");
        return 2;
    }
    const QString table = args.at(1), iconDir = args.at(2), outDir = args.at(3);
    // Checked once up front, so a missing icon set gives this hint instead of an error about a
    // single icon.
    if (!QFileInfo(iconDir + "/outline").isDir()) {
        std::fprintf(stderr,
                     "ombrel_imagegen: the icon set is not installed (%s missing).\n"
                     "Run scripts/setup.sh (or scripts/setup.d/icons.sh) first.\n",
                     qPrintable(iconDir + "/outline"));
        return 3;
    }

    QList<Row> rows;
    QString error;
    if (!readTable(table, &rows, &error)) {
        std::fprintf(stderr, "ombrel_imagegen: %s\n", qPrintable(error));
        return 1;
    }
    Generator generator(iconDir, outDir);
    // The first failed row ends the run; pictures of earlier rows stay on disk.
    for (const Row& row : rows) {
        if (!generator.render(row, &error)) {
            std::fprintf(stderr, "ombrel_imagegen: %s:%d (%s): %s\n", qPrintable(table), row.line,
                         qPrintable(row.path), qPrintable(error));
            return 1;
        }
    }
    return 0;
}
