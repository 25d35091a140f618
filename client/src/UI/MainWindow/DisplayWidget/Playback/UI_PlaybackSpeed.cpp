/*
 * Lets the user pick a playback speed and turns a given speed into one the current source can
 * play. Button clicks and MapSpeedForMode both answer through sig_ChangeSpeed, so the receiver
 * needs one handler. SetSpeedMode only changes which buttons show and emits nothing, so the speed
 * has to be mapped by a separate call.
 */
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QFocusEvent>
#include <QPushButton>

#include "Common/SharedConstants.h"
#include "ui_UI_PlaybackSpeed.h"

namespace {

// Powers of two are exact as doubles, so the == comparisons in MapSpeedForMode are reliable. A 3
// is not found here and goes out as 1.
constexpr double kCloudSpeeds[] = {0.125, 0.25, 0.5, 1, 2, 4, 8, 16};

}  // namespace

UI_PlaybackSpeed::UI_PlaybackSpeed(QWidget* parent) : QWidget(parent), ui(new Ui::UI_PlaybackSpeed)
{
    ui->setupUi(this);
    if (!parentWidget())
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // A press on the bar's speed button that closes the chooser must not reach the button
    // too, or its click would open the chooser again.
    setAttribute(Qt::WA_NoMouseReplay);

    const std::pair<QPushButton*, double> buttons[] = {
        {ui->btn8, 16}, {ui->btn7, 8}, {ui->btn6, 4}, {ui->btn5, 2},
        {ui->btn4, 1}, {ui->btn3, 0.5}, {ui->btn2, 0.25}, {ui->btn1, 0.125},
    };
    for (const auto& [button, speed] : buttons) {
        button->setStyleSheet(STYLE_PLAYBACK_SPEED_MIDDLE);
        const double value = speed;
        connect(button, &QPushButton::clicked, this, [this, value] { emit sig_ChangeSpeed(value); });
    }
    // Must follow the loop, which gives these two the middle style as well.
    ui->btn8->setStyleSheet(STYLE_PLAYBACK_SPEED_TOP);
    ui->btn1->setStyleSheet(STYLE_PLAYBACK_SPEED_BOTTOM);
}

UI_PlaybackSpeed::~UI_PlaybackSpeed()
{
    delete ui;
}

void UI_PlaybackSpeed::SetSpeedMode(bool bCloud)
{
    for (QPushButton* button : {ui->btn1, ui->btn2, ui->btn3, ui->btn8})
        button->setVisible(bCloud);
    // Without 16 x and the speeds below 1 x the column ends at 8 x and 1 x, so these two take over
    // the top and bottom styles.
    ui->btn7->setStyleSheet(bCloud ? STYLE_PLAYBACK_SPEED_MIDDLE : STYLE_PLAYBACK_SPEED_TOP);
    ui->btn4->setStyleSheet(bCloud ? STYLE_PLAYBACK_SPEED_MIDDLE : STYLE_PLAYBACK_SPEED_BOTTOM);
}

void UI_PlaybackSpeed::MapSpeedForMode(bool bCloud, double speed)
{
    if (bCloud) {
        const bool bKnown = std::find(std::begin(kCloudSpeeds), std::end(kCloudSpeeds), speed) != std::end(kCloudSpeeds);
        emit sig_ChangeSpeed(bKnown ? speed : 1);
        return;
    }
    if (speed == 0.125 || speed == 0.25 || speed == 0.5 || speed == 1)
        emit sig_ChangeSpeed(1);
    else if (speed == 2 || speed == 4)
        emit sig_ChangeSpeed(speed);
    else if (speed == 8 || speed == 16)
        emit sig_ChangeSpeed(8);
}

void UI_PlaybackSpeed::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    hide();
}
