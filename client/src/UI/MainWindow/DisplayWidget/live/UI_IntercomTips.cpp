/*
 * Turns an intercom error code into a banner text and fits the banner's height to it. showTips
 * shows the banner whether or not the code has a text, and gives each call its own timer.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_IntercomTips.h"

#include <QByteArray>
#include <QLayout>
#include <QTimer>

#include <glog/logging.h>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/live/PopupWindow.h"
#include "ui_UI_IntercomTips.h"

namespace {

// The intercom error codes that have a text ("LiveIntercom <code>").
bool hasText(int errorCode)
{
    // Code 4 has no text, so this is not a plain range from 2 to 10.
    switch (errorCode) {
    case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: return true;
    default: return false;
    }
}

}  // namespace

UI_IntercomTips::UI_IntercomTips(QWidget* parent) : QWidget(parent), ui(new Ui::UI_IntercomTips)
{
    ui->setupUi(this);
    // Taken before any text is set, so a banner made taller by a long text shrinks again for a
    // short one.
    m_formSize = size();
    makeBanner(this);
    ui->label->setStyleSheet(STYLE_BANNER_TEXT_LARGE);
}

UI_IntercomTips::~UI_IntercomTips()
{
    delete ui;
}

void UI_IntercomTips::showTips(int errorCode, const QString& sErrorMsg)
{
    scheduleHide();
    if (hasText(errorCode)) {
        const QByteArray key = "LiveIntercom " + QByteArray::number(errorCode);
        ui->label->setText(trKey(key.constData()));
        fitText();
    } else {
        LOG(ERROR) << "Unknown code! code:" << errorCode << " message:" << sErrorMsg.toStdString();
    }
    show();
}

void UI_IntercomTips::fitText()
{
    // A long text wraps at the banner's width and makes it taller, never wider.
    const int nHeight = layout()->totalHeightForWidth(m_formSize.width());
    // With a form height of 60, a text needing 90 gives 90 and one needing 40 gives 60.
    resize(m_formSize.width(), qMax(m_formSize.height(), nHeight));
}

void UI_IntercomTips::scheduleHide()
{
    QTimer* timer = makeHideTimer(this);
    timer->setObjectName(QLatin1String(kHideTimerName));
    // Connected after the hiding slot, so it runs second; deleteLater because the timer is still
    // emitting its signal.
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start(kShowMs);
}
