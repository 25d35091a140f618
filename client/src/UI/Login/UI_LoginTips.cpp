/*
 * Shows a short-lived notice whose text is picked by an index into a table. ShowTips sets the text
 * and restarts the timer, and onTimerTick counts the ticks until the notice is hidden. Both share
 * m_nTicks, so a new call during a showing gives the notice its full time again.
 */
#include "UI/Login/UI_LoginTips.h"

#include <QPixmap>
#include <QTimer>

#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "ui_UI_LoginTips.h"

namespace {

// Indexed by LoginTipsKind: entry 1 is the text of TIPS_UNREGISTERED. A new kind needs its key at
// the matching position.
const char* const kKindKeys[] = {"Acc wrong", "Acc Unregistered", "Network wrong",
                                 "System wrong", "Acc Expired", "Server Stop Tips"};
constexpr int kKinds = sizeof(kKindKeys) / sizeof(kKindKeys[0]);

}  // namespace

UI_LoginTips::UI_LoginTips(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_LoginTips), m_pLifetimeTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(STYLE_LOGIN_TIPS_FRAME);
    ui->label->setStyleSheet(STYLE_LOGIN_INPUT_ICON);
    ui->label_text->setStyleSheet(STYLE_LOGIN_TIPS_TEXT);
    connect(m_pLifetimeTimer, &QTimer::timeout, this, &UI_LoginTips::onTimerTick);
}

UI_LoginTips::~UI_LoginTips()
{
    delete ui;
}

void UI_LoginTips::ShowTips(int nKind, bool bHidden)
{
    ui->label->setPixmap(QPixmap(IMG_LOGIN_ERROR).scaled(ui->label->size()));
    if (nKind >= 0 && nKind < kKinds)
        ui->label_text->setText(trKey(kKindKeys[nKind]));
    m_nTicks = 0;
    m_pLifetimeTimer->stop();
    m_pLifetimeTimer->start(kTickMs);
    setHidden(bHidden);
}

void UI_LoginTips::onTimerTick()
{
    // With kLastTick 3 the counts 1, 2 and 3 leave the notice up and 4 hides it, about four
    // seconds after ShowTips.
    if (++m_nTicks > kLastTick) {
        hide();
        m_pLifetimeTimer->stop();
    }
}
