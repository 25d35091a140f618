/*
 * Paints a percentage ring around a text label. SetValue stores the clamped value, rewrites the
 * label and asks for a repaint; paintEvent later draws from the stored value alone. The arcs
 * follow the widget's current size, while the label sits at fixed coordinates.
 */
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_ProgressCircle.h"

#include <algorithm>

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include "Common/SharedConstants.h"

namespace {

constexpr int kSide = 140;
constexpr int kInset = 20;
constexpr int kPenWidth = 10;
constexpr int kTrackAlpha = 51;
// Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
constexpr int kTwelveOClock = 90 * 16;
constexpr int kFullCircle = 360 * 16;

}  // namespace

UI_ProgressCircle::UI_ProgressCircle(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UI_ProgressCircle"));
    resize(kSide, kSide);
    m_pPercentLabel = new QLabel(this);
    m_pPercentLabel->setObjectName(QStringLiteral("PercentLabel"));
    // Centred for a side of 140: 40 + 30 = 70 and 58 + 12 = 70.
    m_pPercentLabel->setGeometry(40, 58, 60, 24);
    m_pPercentLabel->setAlignment(Qt::AlignCenter);
    m_pPercentLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 24px; color: #D9FFFFFF;"));
    m_pPercentLabel->setText(QStringLiteral("%1%").arg(m_nValue));
}

UI_ProgressCircle::~UI_ProgressCircle() = default;

void UI_ProgressCircle::SetValue(int value)
{
    m_nValue = std::clamp(value, 0, 100);
    m_pPercentLabel->setText(QStringLiteral("%1%").arg(m_nValue));
    update();
}

void UI_ProgressCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRect r = rect().adjusted(kInset, kInset, -kInset, -kInset);

    QColor track = ACCENT_COLOR;
    track.setAlpha(kTrackAlpha);
    painter.setPen(QPen(track, kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawArc(r, 0, kFullCircle);

    QLinearGradient gradient(0, 0, 0, 400);
    gradient.setColorAt(0, ACCENT_COLOR);
    gradient.setColorAt(1, ACCENT_COLOR);
    painter.setPen(QPen(QBrush(gradient), kPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    // Integer steps round down to whole degrees: 33 gives 11880 / 100 = 118. The positive span
    // makes the arc grow counter-clockwise.
    painter.drawArc(r, kTwelveOClock, m_nValue * 360 / 100 * 16);
}
