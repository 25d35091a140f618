// The look in the gallery (look/): the network notice in both languages, every
// push-button style enabled and disabled, and every compiled-in image of both trees.

#include <QFont>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include "Gallery.h"
#include "UI/MainWindow/UI_NetworkTips.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiTestTables.h"

namespace {

QImage networkTips()
{
    UI_NetworkTips tips;
    return gallery::shot(tips);
}

// The style numbers to show: 1 to 36 and 45 to 70, 62 in all; 37 to 44 are left out.
QList<int> styleNumbers()
{
    QList<int> numbers;
    for (int n = 1; n <= 36; ++n)
        numbers << n;
    for (int n = 45; n <= 70; ++n)
        numbers << n;  // 62 and 63 mark state only and show no icon
    return numbers;
}

QImage pushButtons()
{
    QWidget strip;
    strip.setObjectName("strip");
    strip.setAttribute(Qt::WA_StyledBackground);
    // The #strip selector keeps the dark ground off the child widgets, which would otherwise take
    // it over from their parent's sheet.
    strip.setStyleSheet("#strip{background-color:#1F1F1F;} QLabel{color:#A6FFFFFF;font-size:11px;}"
                        "QPushButton{border:1px solid #333333;background-color:#1C1C1E;}");
    auto* grid = new QGridLayout(&strip);
    grid->setSpacing(6);
    const QList<int> numbers = styleNumbers();
    const int perRow = 16;
    for (int i = 0; i < numbers.size(); ++i) {
        // Each band of 16 styles takes three grid rows: number, enabled button, disabled button.
        // Index 17 (style 18) puts its number at row 3, column 1, and its buttons in rows 4 and 5.
        const int row = (i / perRow) * 3, column = i % perRow;
        auto* number = new QLabel(QString::number(numbers.at(i)), &strip);
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(number, row, column);
        for (int state = 0; state < 2; ++state) {
            auto* button = new UI_PushButton(&strip);
            button->setButtonStyle(numbers.at(i));
            button->setFixedSize(60, 40);
            button->setEnabled(state == 0);
            grid->addWidget(button, row + 1 + state, column);
        }
    }
    return gallery::shot(strip);
}

// One tile per image: the picture scaled into a 96 x 72 cell on a checkered ground, so
// transparent parts show.
QImage imageSheet()
{
    QStringList paths;
    // An image listed under two roots gets two tiles, one for each tree.
    for (const ImageRow& row : readImageTable())
        for (const QString& root : row.roots)
            paths << ":/" + root + "/" + row.sPath;
    const int cellW = 112, cellH = 92, columns = 14;
    // Rounds up so a part-filled last row still gets its height: 15 paths give (15 + 13) / 14 = 2
    // rows.
    const int rows = (paths.size() + columns - 1) / columns;
    QImage sheet(columns * cellW, rows * cellH, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the fill must come before any drawing.
    sheet.fill(QColor("#2A2A2A"));
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(9);
    painter.setFont(font);
    for (int i = 0; i < paths.size(); ++i) {
        const QRect cell((i % columns) * cellW, (i / columns) * cellH, cellW, cellH);
        // Leaves 96 x 70 for the picture and the bottom strip of the cell for the caption.
        const QRect box = cell.adjusted(8, 4, -8, -18);
        // 70 is no multiple of 8, so the last row of squares is cut to the box by the
        // intersection.
        for (int y = box.top(); y < box.bottom(); y += 8)
            for (int x = box.left(); x < box.right(); x += 8)
                painter.fillRect(QRect(x, y, 8, 8) & box, ((x + y) / 8) % 2 ? QColor("#3A3A3A") : QColor("#303030"));
        const QImage image(paths.at(i));
        if (!image.isNull()) {
            // Shrinks large pictures but never enlarges small ones: 200 x 100 becomes 96 x 48,
            // while 16 x 16 first scales to 70 x 70 and is then bounded back to 16 x 16.
            const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio).boundedTo(
                image.size().width() <= box.width() && image.size().height() <= box.height() ? image.size()
                                                                                              : box.size());
            const QRect target(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawImage(target, image);
        }
        // An image that fails to load keeps its tile, with an empty ground and a red caption.
        painter.setPen(image.isNull() ? QColor("#FF2222") : QColor("#CCCCCC"));
        const QString name = paths.at(i).section('/', -1);
        // The prefix tells apart files of the same name in the two trees.
        const QString tree = paths.at(i).startsWith(":/img/") ? "img " : "";
        painter.drawText(cell.adjusted(2, cellH - 16, -2, 0), Qt::AlignCenter, tree + name);
    }
    // Ends painting before the sheet is handed out, as the painter would otherwise still be active
    // on it at the return.
    painter.end();
    return sheet;
}

// The variable exists for its initializer, which registers the screens during static
// initialization. The functions are passed uncalled, since their widgets need a QApplication
// first.
const int registered = gallery::add({
    {"look", "network_tips", networkTips},
    {"look", "push_buttons", pushButtons, false},
    {"look", "images", imageSheet, false},
});

}  // namespace
