// The playback windows' tips in the gallery (playback/): the tip page of every type and the
// offline page in a window of the page's size, the overlay of every style over a picture
// like the video it floats on, and the no-recording explanation of each storage.

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "Gallery.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_FlowTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackTips.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_VodEmpty.h"

namespace {

// A playback window of one window in the page: the grey frame, the tip page inset by 2.
const QSize kWindowSize(640, 400);

QImage inWindow(const std::function<void(UI_PlaybackTips&)>& setUp)
{
    QWidget window;
    window.setAttribute(Qt::WA_StyledBackground);
    window.setStyleSheet(QStringLiteral("background-color:rgb(55,55,55);border:1px;"));
    window.resize(kWindowSize);
    auto* tips = new UI_PlaybackTips(&window);
    tips->move(2, 2);
    tips->setFixedSize(kWindowSize - QSize(4, 4));
    setUp(*tips);
    return gallery::shot(window);
}

// A recorded day at a harbour, standing in for the video.
QPixmap harbour(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor("#5D7FA3"));
    sky.setColorAt(0.55, QColor("#B8C9D6"));
    sky.setColorAt(0.56, QColor("#2F5573"));
    sky.setColorAt(1, QColor("#1C3346"));
    painter.fillRect(picture.rect(), sky);
    const int w = size.width(), h = size.height();
    painter.fillRect(QRect(w / 10, h * 4 / 10, w / 4, h * 16 / 100), QColor("#8C6E54"));
    painter.fillRect(QRect(w * 6 / 10, h * 35 / 100, w / 5, h * 21 / 100), QColor("#C7C2B8"));
    painter.fillRect(QRect(w * 3 / 10, h * 62 / 100, w / 6, h / 20), QColor("#E0E0E0"));
    painter.fillRect(QRect(w * 32 / 100, h * 57 / 100, w / 40, h / 20), QColor("#B03030"));
    return picture;
}

QImage overVideo(int style)
{
    QLabel video;
    video.resize(kWindowSize);
    video.setPixmap(harbour(kWindowSize));
    auto* flow = new UI_FlowTips(&video);
    flow->resize(360, 140);
    flow->move(kWindowSize.width() / 2 - 180, kWindowSize.height() / 2 - 70);
    flow->SetUserStyle(style);
    return gallery::shot(video);
}

QImage explanation(int style)
{
    UI_VodEmpty popup;
    popup.SetEmptyStyle(style);
    return gallery::shot(popup);
}

std::vector<gallery::Screen> screens()
{
    std::vector<gallery::Screen> list;
    for (int type = 0; type <= 17; ++type)
        list.push_back({"playback", QStringLiteral("tips_%1").arg(type, 2, 10, QLatin1Char('0')),
                        [type] { return inWindow([type](UI_PlaybackTips& tips) { tips.SetTipsType(type); }); }});
    list.push_back({"playback", "tips_offline",
                    [] { return inWindow([](UI_PlaybackTips& tips) { tips.SetOffline("2024-03-05 07:08"); }); }});
    const char* flowNames[] = {"overlay_0_loading", "overlay_1_pause", "overlay_2_end", "overlay_3_seek_over_range"};
    for (int style = 0; style <= 3; ++style)
        list.push_back({"playback", flowNames[style], [style] { return overVideo(style); }});
    const char* emptyNames[] = {"explanation_0_sd", "explanation_1_cloud", "explanation_2_recorder"};
    for (int style = 0; style <= 2; ++style)
        list.push_back({"playback", emptyNames[style], [style] { return explanation(style); }});
    return list;
}

const int registered = gallery::add(screens());

}  // namespace
