/*
 * Shows a day's messages in pages of tiles and turns clicks into signals. A query records which
 * device was asked for; a matching answer makes that device current and leads to ChangePage, which
 * builds the message key from device and date, reads the filtered list, creates one page of tiles
 * and lays them out. Marking and deleting work on the key stored by that fill, emit one signal per
 * message and then fill again, so the model has to be changed by the time the emit returns. The
 * tile list and the grid are separate: the list drives the slots, the grid decides what is on
 * show.
 */
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgStackWidget.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTime>
#include <QTimer>

#include <glog/logging.h>

#include "Common/EventMsgModel.h"
#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/Message/MsgTitle.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_DeleteMsgWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgTips.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgVideo.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_MsgView.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "ui_UI_MsgStackWidget.h"

namespace {

// Has to equal kRows * kColumns: LayoutMsgViews places just that many cells, and a tile beyond
// them would never join the grid, so ClearMsgViews would not find it.
constexpr int kTilesPerPage = 15;
constexpr int kRows = 3;
constexpr int kColumns = 5;
// These two styles double as the state of the select-all button: slot_ChooseAll reads the style to
// choose between ticking and clearing.
constexpr int kStyleChooseAll = 62;
constexpr int kStyleCancelAll = 63;
constexpr int kFreshBlockMs = 500;
// The date button's text is the page's only store of the day. shownDate parses it back with this
// format, and ChangePage puts the same text into the message key, so a change here changes the
// keys too.
const char kDayFormat[] = "yyyy.MM.dd";

const char kPageStyle[] = "background-color: #000000;border:0px solid #2D2D2E;border-radius:0px;";
const char kButtonStyle[] =
    "QPushButton{background-color:#1C1C1E;color:#D9FFFFFF;border:1px solid #333333;border-radius:2px;"
    "font-size:14px;}";
const char kDateStyle[] =
    "QPushButton{background-color:#1C1C1E;padding-left:10px;padding-right:10px;color:#D9FFFFFF;"
    "text-align:left;border:1px solid #333333;font-size:14px;}"
    "QPushButton::icon{padding:0px;}"
    "QToolTip{background-color:#1A1A1A;color:#CCCCCC;border:1px solid #232323;border-radius:2px;"
    "font-size:14px;}";

std::string clockText()
{
    return QTime::currentTime().toString("hh:mm:ss").toStdString();
}

}  // namespace

// The detail, the confirmation and the calendar get no parent, which makes them windows of their
// own and leaves their deletion to the destructor.
UI_MsgStackWidget::UI_MsgStackWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_MsgStackWidget), m_pMsgVideo(new UI_MsgVideo(nullptr)),
      m_pDeleteMsgWidget(new UI_DeleteMsgWidget(nullptr)), m_CalendarV2(new CalendarV2(nullptr))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kPageStyle));

    ui->comboBox_Type->setView(new QListView(ui->comboBox_Type));
    ui->comboBox_Type->setStyleSheet(STYLE_MSG_FILTER_COMBOBOX);
    ui->comboBox_Type->addItems({trKey("Msg ShowAll"), trKey("Msg ShowRead"), trKey("Msg ShowUnread")});
    // The filter is filled before its signal is connected further down. A fill of the page at this
    // point would use the tips and the grid layout, which do not exist yet.
    ui->comboBox_Type->setCurrentIndex(0);
    for (QPushButton* button : {static_cast<QPushButton*>(ui->pushButton_ChooseAll), ui->pushButton_Read,
                                ui->pushButton_Delete, ui->pushButton_Fresh})
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
    ui->pushButton_DateEdit->setStyleSheet(QString::fromLatin1(kDateStyle));
    ui->pushButton_DateEdit->setToolTip(trKey("Tooltips Choose Date"));
    ui->pushButton_DateEdit->setText(QDate::currentDate().toString(kDayFormat));
    ui->pushButton_ChooseAll->setButtonStyle(kStyleChooseAll);
    ui->pushButton_ChooseAll->setText(trKey("Msg ChooseAll"));
    ui->pushButton_Read->setText(trKey("Msg Read"));
    ui->pushButton_Delete->setText(trKey("Msg Delete"));

    m_pMsgTips = new UI_MsgTips(this);
    placeTips();
    m_pGridLayout = new QGridLayout(ui->widget_SplitMsg);
    m_pGridLayout->setSpacing(14);
    m_pGridLayout->setContentsMargins(1, 1, 1, 1);
    setToolBarShown(false);

    m_pFreshTimer = new QTimer(this);
    m_pFreshTimer->setObjectName(QStringLiteral("m_pFreshTimer"));
    m_pFreshTimer->setSingleShot(true);
    m_pFreshTimer->setInterval(kFreshBlockMs);
    connect(m_pFreshTimer, &QTimer::timeout, this, [this] { ui->pushButton_Fresh->blockSignals(false); });

    connect(ui->widget_Page, &UI_PageWidget::sig_ChangePage, this, &UI_MsgStackWidget::ChangePage);
    connect(ui->widget_Page, &UI_PageWidget::sig_LineChangePage, this, [this](int page) {
        // Taking the focus ends the field's editing once more; that would only fill the page
        // just filled a second time.
        if (m_bTakingFocus)
            return;
        ChangePage(page);
        m_bTakingFocus = true;
        setFocus();
        m_bTakingFocus = false;
    });
    connect(ui->pushButton_ChooseAll, &QPushButton::clicked, this, &UI_MsgStackWidget::slot_ChooseAll);
    connect(ui->pushButton_Read, &QPushButton::clicked, this, &UI_MsgStackWidget::slot_ReadMsg);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &UI_MsgStackWidget::slot_DeleteMsg);
    connect(m_pDeleteMsgWidget, &UI_DeleteMsgWidget::sig_ConfirmDeleteMsg, this,
            &UI_MsgStackWidget::slot_ConfirmDeleteMsg);
    connect(ui->pushButton_DateEdit, &QPushButton::clicked, this, &UI_MsgStackWidget::slot_ShowCalender);
    connect(m_CalendarV2, &CalendarV2::sig_ChooseDate, this, [this](QDate date) {
        // The button's text has to change first, because emitQuery reads the day from it.
        ui->pushButton_DateEdit->setText(date.toString(kDayFormat));
        emitQuery(m_sIotId);
    });
    connect(ui->comboBox_Type, &QComboBox::currentTextChanged, this, &UI_MsgStackWidget::slot_ChangeShowMsgType);
    connect(m_pMsgVideo, &UI_MsgVideo::sig_MsgPlayVod, this, &UI_MsgStackWidget::slot_MsgPlayVod);
    connect(m_pMsgVideo, &UI_MsgVideo::sig_MsgVodPause, this, &UI_MsgStackWidget::sig_MsgVodPause);
    connect(m_pMsgVideo, &UI_MsgVideo::sig_MsgVodMute, this, &UI_MsgStackWidget::sig_MsgVodMute);
    connect(m_pMsgVideo, &UI_MsgVideo::sig_MsgVodStop, this, &UI_MsgStackWidget::sig_MsgVodStop);
    connect(ui->pushButton_Fresh, &QPushButton::clicked, this, [this] {
        // Clicks within the block are dropped, so a double click sends one query.
        ui->pushButton_Fresh->blockSignals(true);
        emitQuery(m_sIotId);
        m_pFreshTimer->start();
    });
}

UI_MsgStackWidget::~UI_MsgStackWidget()
{
    // No parent owns these three windows, so they go by hand; the timer and the tips are children
    // of the page and go with it.
    delete m_CalendarV2;
    delete m_pDeleteMsgWidget;
    delete m_pMsgVideo;
    delete ui;
}

QDate UI_MsgStackWidget::shownDate() const
{
    return QDate::fromString(ui->pushButton_DateEdit->text(), kDayFormat);
}

void UI_MsgStackWidget::emitQuery(const QString& sIotId)
{
    // Recorded before the emit, so an answer that arrives while the signal is still being handled
    // already matches.
    m_sQueriedIotId = sIotId;
    emit sig_QueryEventMsg(sIotId, shownDate());
}

void UI_MsgStackWidget::QueryEventMsg(QString sIotId)
{
    emitQuery(sIotId);
}

void UI_MsgStackWidget::RefreshEventMsgPage(QString sIotId)
{
    // After queries for A and then B, a late answer for A is dropped here. The day is not
    // compared: ChangePage reads the model by the date on the button, whichever day the answer was
    // for.
    if (sIotId != m_sQueriedIotId) {
        LOG(INFO) << "RefreshEventMsgPage sIotId:" << sIotId.toStdString() << " is not the device asked for last: "
                  << m_sQueriedIotId.toStdString();
        return;
    }
    // The current device changes with the answer, not with QueryEventMsg, so turning pages during
    // the wait still works on the device on show.
    m_sIotId = sIotId;
    if (!m_sIotId.isEmpty())
        setToolBarShown(true);
    ChangePage(1);
}

void UI_MsgStackWidget::RefreshCurPage()
{
    if (!m_sIotId.isEmpty())
        setToolBarShown(true);
    ChangePage(1);
}

void UI_MsgStackWidget::ResetPage()
{
    m_sIotId.clear();
    m_sQueriedIotId.clear();
    setToolBarShown(false);
    ClearMsgViews();
    // ClearMsgViews has only scheduled the tiles for deletion. The list must let go of them now,
    // or the slots would later reach freed tiles.
    m_list.clear();
    m_sShownKey.clear();
    showTips(UI_MsgTips::kChooseDevice);
    ui->widget_Page->SetCurPage(1);
    // The pop-ups close too: the application-modal detail would block the login window.
    m_pMsgVideo->Reset();
    m_pDeleteMsgWidget->hide();
    // A selection that was waiting for confirmation must not outlive the reset.
    m_vecDeleteMsg.clear();
    m_CalendarV2->hide();
}

void UI_MsgStackWidget::setToolBarShown(bool bShown)
{
    // The casts give the braced list a single element type, which the loop needs; buttons and a
    // combo box would not agree on one.
    for (QWidget* control : {static_cast<QWidget*>(ui->pushButton_DateEdit), static_cast<QWidget*>(ui->pushButton_Fresh),
                             static_cast<QWidget*>(ui->comboBox_Type), static_cast<QWidget*>(ui->pushButton_ChooseAll),
                             static_cast<QWidget*>(ui->pushButton_Read), static_cast<QWidget*>(ui->pushButton_Delete)})
        control->setVisible(bShown);
}

void UI_MsgStackWidget::ChangePage(int page)
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        LOG(WARNING) << "ChangePage " << page << " asked for while a page is being filled; ignored";
        return;
    }
    // Only the list is emptied here; the old tiles stay in the grid until ClearMsgViews takes them
    // out.
    m_list.clear();
    LOG(INFO) << "ChangePage Start " << clockText();

    const QString sKey = EventMsgRules::MessageKey(m_sIotId, ui->pushButton_DateEdit->text());
    EventMsgModel* model = EventMsgModel::getInstance();
    // The filter value is the index in the combo box, so the order of its entries in the
    // constructor has to stay all, read, unread.
    const QVector<EventMsgInfo_t> msgs = m_nShowType == 1   ? model->GetReadEventMsgs(sKey)
                                         : m_nShowType == 2 ? model->GetUnReadEventMsgs(sKey)
                                                            : model->GetEventMsgs(sKey);
    // Stored for an empty result as well, so the key always belongs to the latest fill.
    m_sShownKey = sKey;
    if (msgs.isEmpty()) {
        LOG(INFO) << "GetEventMsgs vec is Empty, m_sIotId:" << m_sIotId.toStdString();
        ClearMsgViews();
        showTips(m_sIotId.isEmpty() ? UI_MsgTips::kChooseDevice : UI_MsgTips::kEmpty);
        ui->widget_Page->SetCurPage(1);
        // With no tiles this puts the button back to select all.
        slot_CheckState();
        return;
    }
    m_pMsgTips->hide();

    const int n = msgs.size();
    // Rounds up: 32 messages make 2 + 1 = 3 pages, 30 make exactly 2. A request for page 9 of
    // those 3 becomes 3, and the loop runs from 30 to min(45, 32) = 32, which gives two tiles. The
    // list is not empty here, so there is at least one page and the clamp has a valid range.
    const int pages = n / kTilesPerPage + (n % kTilesPerPage != 0 ? 1 : 0);
    const int p = std::min(std::max(page, 1), pages);
    const int first = kTilesPerPage * p - kTilesPerPage;
    const int last = std::min(kTilesPerPage * p, n);
    const QString sShowName = IotModel::getInstance()->GetDeviceShowName(m_sIotId);
    for (int i = first; i < last; ++i) {
        const EventMsgInfo_t& msg = msgs.at(i);
        auto* tile = new UI_MsgView(ui->widget_SplitMsg);
        connect(tile, &UI_MsgView::sig_CheckState, this, &UI_MsgStackWidget::slot_CheckState);
        const QString sIotId = m_sIotId;
        // The lambda keeps its own copies of key, device and message: msgs ends with this call,
        // and the members may name another device or day by the time of the click.
        connect(tile, &UI_MsgView::sig_showMsg, this,
                [this, sKey, sIotId, msg](const QString&) { openMessage(sKey, sIotId, msg); });
        FillMsgView(tile, msg, sShowName);
        m_list.append(tile);
    }
    LOG(INFO) << "m_list.size:" << m_list.size();
    LayoutMsgViews();
    ui->widget_Page->SetCurPage(p);
    slot_CheckState();
    LOG(INFO) << "ChangePage End " << clockText();
}

void UI_MsgStackWidget::FillMsgView(UI_MsgView* tile, const EventMsgInfo_t& msg, const QString& sShowName)
{
    // Just the value 1 counts as read; other values are passed on as false.
    tile->SetMsgInfo(msg.sEventPicThumbUrl, MsgTitle(sShowName, msg.nEventType), msg.sShowTime,
                     msg.nIsRead == 1, msg.sEventId);
}

void UI_MsgStackWidget::LayoutMsgViews()
{
    // Runs while the new tiles are in m_list but not yet in the grid, so it removes the previous
    // page alone. Adding the tiles to the grid before this call would delete them too.
    ClearMsgViews();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Cells are numbered row by row: k = 7 is row 1, column 2. With two tiles, cells 2 to
            // 14 get fillers.
            const int k = kColumns * r + c;
            QWidget* cell = nullptr;
            if (k < m_list.size()) {
                cell = m_list.at(k);
            } else {
                // A short last page keeps fifteen equal cells.
                auto* filler = new QLabel(ui->widget_SplitMsg);
                filler->setMinimumSize(100, 100);
                cell = filler;
            }
            // Shown before it joins the grid: showing a child lays its parent out at once,
            // and fifteen passes over a growing grid would cost more than the fill itself.
            cell->show();
            m_pGridLayout->addWidget(cell, r, c);
        }
    }
    // Equal stretch shares the spare height and width evenly among the cells.
    for (int r = 0; r < kRows; ++r)
        m_pGridLayout->setRowStretch(r, 1);
    for (int c = 0; c < kColumns; ++c)
        m_pGridLayout->setColumnStretch(c, 1);
    // The tiles take their size now, so a picture the cache already holds is scaled once.
    m_pGridLayout->activate();
}

void UI_MsgStackWidget::ClearMsgViews()
{
    const int count = m_pGridLayout->count();
    for (int k = 0; k < count; ++k) {
        // Each take moves the remaining items down, so index 0 is right every time; the count was
        // read before the loop because it shrinks.
        QLayoutItem* item = m_pGridLayout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // The fill may run inside an event of this very tile: it goes once the event
            // loop is back.
            widget->hide();
            // A tile that waits for its deletion can no longer reach slot_CheckState or
            // openMessage.
            widget->disconnect(this);
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller. Deleting it does not delete the widget,
        // which is why that is scheduled separately.
        delete item;
    }
}

void UI_MsgStackWidget::openMessage(const QString& sKey, const QString& sIotId, const EventMsgInfo_t& msg)
{
    // Marks the message by the key of the fill that made the tile. The page is not filled again
    // here, so under the unread filter this method leaves the opened tile in place.
    emit sig_ReadMsg(sKey, msg.sEventId);
    m_pMsgVideo->ShowMsgDetail(sIotId, msg);
}

void UI_MsgStackWidget::slot_MsgPlayVod(QString sIotId, QDate date, bool bCloud, QString sDevTime)
{
    LOG(INFO) << "sIot id = " << sIotId.toStdString();
    emit sig_MsgPlayVod(sIotId, date, bCloud, sDevTime);
}

void UI_MsgStackWidget::slot_ShowCalender()
{
    // The button works as a switch: a press while the calendar is open closes it and changes
    // nothing else.
    if (m_CalendarV2->isVisible()) {
        m_CalendarV2->hide();
        return;
    }
    m_CalendarV2->show();
    LOG(INFO) << "m_CalendarV2->selectedDate():" << m_CalendarV2->selectedDate().toString(kDayFormat).toStdString();
    // Keep setSelectedDate between the two SetChooseEnabled calls: it only copies the button's
    // date into the calendar, and a sig_ChooseDate from here would send a query.
    m_CalendarV2->SetChooseEnabled(false);
    m_CalendarV2->setSelectedDate(shownDate());
    QPushButton* button = ui->pushButton_DateEdit;
    // The calendar is a window of its own, so it needs screen coordinates; it opens 2 pixels below
    // the button.
    m_CalendarV2->move(button->mapToGlobal(QPoint(0, button->height() + 2)));
    m_CalendarV2->SetChooseEnabled(true);
    m_CalendarV2->show();
}

void UI_MsgStackWidget::setMsgVodCompletion(int nPlayId, QString sIotId)
{
    // Neither the play id nor the device is checked here or in the four methods below; the values
    // reach the detail as they came.
    m_pMsgVideo->setMsgVodCompletion(nPlayId, sIotId);
}

void UI_MsgStackWidget::setMsgVodEmpty(int nPlayId, QString sIotId)
{
    m_pMsgVideo->setMsgVodEmpty(nPlayId, sIotId);
}

void UI_MsgStackWidget::setMsgVodFirstFrameArrived(int nPlayId)
{
    m_pMsgVideo->setMsgVodFirstFrameArrived(nPlayId);
}

void UI_MsgStackWidget::setMsgVodPlayError(int nPlayId, int code, int subCode, QString message)
{
    m_pMsgVideo->setMsgVodPlayError(nPlayId, code, subCode, message);
}

void UI_MsgStackWidget::setMsgVodPlayStatus(QString sIotId, int nPlayStatus)
{
    m_pMsgVideo->setMsgVodPlayStatus(sIotId, nPlayStatus);
}

void UI_MsgStackWidget::slot_CheckState()
{
    // all_of is true for an empty list, so emptiness is tested first. With 14 of 15 tiles ticked
    // the button still offers select all; the fifteenth turns it to cancel.
    const bool bAll = !m_list.isEmpty()
        && std::all_of(m_list.cbegin(), m_list.cend(), [](const UI_MsgView* tile) { return tile->IsChecked(); });
    ui->pushButton_ChooseAll->setButtonStyle(bAll ? kStyleCancelAll : kStyleChooseAll);
    ui->pushButton_ChooseAll->setText(trKey(bAll ? "Msg CancelAll" : "Msg ChooseAll"));
}

void UI_MsgStackWidget::slot_ChooseAll()
{
    // Decided once before the loop: if a tile reports its change, slot_CheckState restyles the
    // button halfway through, and reading the style again would flip the choice. Only the tiles of
    // the page on show are ticked, not those of other pages.
    const bool bSelect = ui->pushButton_ChooseAll->buttonStyle() == kStyleChooseAll;
    for (UI_MsgView* tile : m_list)
        tile->SetChecked(bSelect);
    ui->pushButton_ChooseAll->setButtonStyle(bSelect ? kStyleCancelAll : kStyleChooseAll);
    ui->pushButton_ChooseAll->setText(trKey(bSelect ? "Msg CancelAll" : "Msg ChooseAll"));
}

void UI_MsgStackWidget::slot_ReadMsg()
{
    // The loop walks m_list itself, so a receiver of the signal must not fill the page from inside
    // the emit.
    const QString sKey = m_sShownKey;
    for (UI_MsgView* tile : m_list) {
        if (!tile->IsChecked())
            continue;
        tile->SetReadLabelHidden(true);
        emit sig_ReadMsg(sKey, tile->GetEventId());
    }
    // Under the unread filter the marked messages drop out and later ones move up. If page 2 held
    // just the sixteenth message, 15 remain and the clamp in ChangePage leads to page 1.
    ChangePage(ui->widget_Page->GetCurPage());
}

void UI_MsgStackWidget::slot_DeleteMsg()
{
    // Starts afresh, since a cancelled confirmation leaves its pairs behind. Keys and event ids
    // are kept rather than tiles, because the page may be filled again while the window is open.
    m_vecDeleteMsg.clear();
    for (const UI_MsgView* tile : m_list) {
        if (tile->IsChecked())
            m_vecDeleteMsg.append({m_sShownKey, tile->GetEventId()});
    }
    if (!m_vecDeleteMsg.isEmpty())
        m_pDeleteMsgWidget->show();
}

void UI_MsgStackWidget::slot_ConfirmDeleteMsg()
{
    // Copied and emptied before the emits, so the loop does not depend on the member and a second
    // confirmation finds nothing to delete twice.
    const QVector<QPair<QString, QString>> pairs = m_vecDeleteMsg;
    m_vecDeleteMsg.clear();
    for (const auto& pair : pairs)
        emit sig_DeleteMsg(pair.first, pair.second);
    ChangePage(ui->widget_Page->GetCurPage());
}

void UI_MsgStackWidget::slot_ChangeShowMsgType()
{
    m_nShowType = ui->comboBox_Type->currentIndex();
    // Keeps the page number where it can; a shorter filtered list is clamped to its last page.
    ChangePage(ui->widget_Page->GetCurPage());
}

void UI_MsgStackWidget::showTips(int nType)
{
    m_pMsgTips->SetTipsType(nType);
    // The page may have changed its size while the tips were hidden.
    placeTips();
    m_pMsgTips->show();
}

void UI_MsgStackWidget::placeTips()
{
    // Centred, then 20 pixels up: on a page of 1000 x 700, tips of 200 x 100 land at x = 400, y =
    // 280.
    m_pMsgTips->move(width() / 2 - m_pMsgTips->width() / 2, height() / 2 - m_pMsgTips->height() / 2 - 20);
}

void UI_MsgStackWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // isHidden asks about the tips alone, so they are also moved when they are due to show but the
    // page itself is not visible; isVisible would skip that case.
    if (!m_pMsgTips->isHidden())
        placeTips();
}
