/*
 * Pages through the account's own devices with nine fixed cards that are refilled for each page
 * and never created anew. SetDeviceList and SetDevice replace the held nodes, while RefreshPage
 * and ShowPage settle the page number and end in fillPage, which fills the cards and tells the
 * switcher. A reboot confirmed on a card starts the progress window and then goes out as a signal.
 * Status pushes go straight to the matching cards.
 */
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DeviceManageStackWidget.h"

#include <algorithm>

#include <glog/logging.h>

#include "Common/Translate.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_DevInfoCard.h"
#include "UI/MainWindow/DisplayWidget/DeviceManage/UI_RebootProgressWidget.h"
#include "UI/MainWindow/DisplayWidget/Message/UI_PageWidget.h"
#include "ui_UI_DeviceManageStackWidget.h"

namespace {

// Has to match the size of m_pCards, which fillPage indexes up to this count.
constexpr int kCardsPerPage = 9;
const char kPageStyle[] = "background-color: #000000;border:0px solid #2D2D2E;border-radius:0px;";

bool isOwn(const DeviceTree_t& node)
{
    // A device without children passes on its own flag alone, as none_of is true for an empty
    // range; one child that is not owned rules the whole device out.
    return node.nOwned != 0 && std::none_of(node.vecChildren.begin(), node.vecChildren.end(),
                                            [](const DeviceTree_t& child) { return child.nOwned == 0; });
}

}  // namespace

UI_DeviceManageStackWidget::UI_DeviceManageStackWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::UI_DeviceManageStackWidget), m_pRebootProgress(new UI_RebootProgressWidget(nullptr))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kPageStyle));
    // The order here is the order in which fillPage hands out the devices of a page.
    m_pCards = {ui->WidgetDevice1, ui->WidgetDevice2, ui->WidgetDevice3, ui->WidgetDevice4, ui->WidgetDevice5,
                ui->WidgetDevice6, ui->WidgetDevice7, ui->WidgetDevice8, ui->WidgetDevice9};
    for (UI_DevInfoCard* card : m_pCards)
        card->hide();
    // The product name; its translation may leave the placeholder out.
    setWindowTitle(trKey("Title%1").replace(QLatin1String("%1"), QString()));

    connect(ui->widget_Page, &UI_PageWidget::sig_ChangePage, this, &UI_DeviceManageStackWidget::ShowPage);
    connect(ui->widget_Page, &UI_PageWidget::sig_LineChangePage, this, [this](int page) {
        ShowPage(page);
        // The number field gives up the focus; in Qt 5 that ends its editing a second time,
        // which fills the page shown once more.
        setFocus();
    });
    for (UI_DevInfoCard* card : m_pCards) {
        connect(card, &UI_DevInfoCard::sig_RebootDevice, this, [this](QString sIotId) {
            const QRect frame = window()->frameGeometry();
            m_pRebootProgress->move(frame.center() - m_pRebootProgress->rect().center());
            // Started before the signal goes out: the progress window ignores a failure report
            // while no run is active, so one sent at once by a receiver would otherwise be lost.
            m_pRebootProgress->StartReboot(sIotId);
            emit sig_RebootDevice(sIotId);
        });
    }
    connect(m_pRebootProgress, &UI_RebootProgressWidget::sig_ReqIotPro, this,
            &UI_DeviceManageStackWidget::sig_ReqIotPro);
}

UI_DeviceManageStackWidget::~UI_DeviceManageStackWidget()
{
    delete m_pRebootProgress;
    delete ui;
}

void UI_DeviceManageStackWidget::SetDeviceList(QVector<DeviceTree_t> list)
{
    LOG(INFO) << "list size:" << list.size();
    // The current page number is left alone, so a RefreshPage after a new list stays on the same
    // page where it still exists.
    m_vecDeviceList.clear();
    for (const DeviceTree_t& node : list) {
        if (isOwn(node))
            m_vecDeviceList.append(node);
    }
    m_bNodesFromList = true;
}

void UI_DeviceManageStackWidget::SetDevice(QString sIotId)
{
    // The list the page holds names the device best while the model is being refilled.
    const auto it = std::find_if(m_vecDeviceList.cbegin(), m_vecDeviceList.cend(),
                                 [&](const DeviceTree_t& node) { return node.sIotId == sIotId; });
    DeviceTree_t node;
    node.sIotId = sIotId;
    // Once an id outside the list was shown, the flag stays false until the next SetDeviceList,
    // because the one node left holds nothing but its id.
    m_bNodesFromList = m_bNodesFromList && it != m_vecDeviceList.cend();
    // The node is copied into the new list before the old one, which the iterator points into, is
    // replaced.
    m_vecDeviceList = {m_bNodesFromList ? *it : node};
    m_nCurPage = 1;
    RefreshPage();
}

int UI_DeviceManageStackWidget::pageCount() const
{
    // Rounds up: 9 devices give 17 / 9 = 1 page, 10 give 18 / 9 = 2, and none give 8 / 9 = 0.
    return (m_vecDeviceList.size() + kCardsPerPage - 1) / kCardsPerPage;
}

void UI_DeviceManageStackWidget::RefreshPage()
{
    LOG(INFO) << "devnum:" << m_vecDeviceList.size() << " curPage:" << m_nCurPage;
    m_nPageCount = pageCount();
    // std::clamp needs its lower bound not above the upper one, so zero pages skip it and the old
    // page number is kept.
    if (m_nPageCount > 0)
        m_nCurPage = std::clamp(m_nCurPage, 1, m_nPageCount);
    fillPage(m_nPageCount > 0 ? m_nCurPage : 0);
}

void UI_DeviceManageStackWidget::ShowPage(int page)
{
    const int nPages = pageCount();
    // With 3 pages, 7 becomes 3 and 0 becomes 1. An empty list gives 0, since the upper bound is
    // applied last.
    const int p = std::min(std::max(page, 1), nPages);
    if (p > 0)
        m_nCurPage = p;
    fillPage(p);
}

// Page 0 is the empty list: nine blanks.
void UI_DeviceManageStackWidget::fillPage(int page)
{
    const int nFirst = (page - 1) * kCardsPerPage;
    // With 20 devices, page 3 starts at index 18 and shows min(2, 9) = 2 cards. For page 0 nFirst
    // is negative, but nShown is 0 and it is not used.
    const int nShown = page > 0 ? std::min(m_vecDeviceList.size() - nFirst, kCardsPerPage) : 0;
    for (int k = 0; k < kCardsPerPage; ++k) {
        UI_DevInfoCard* card = m_pCards[k];
        // Comes before the filling, because SetDevInfo hides the card again when its id is empty.
        card->show();
        if (k >= nShown)
            card->ShowBlank();
        else if (m_bNodesFromList)
            card->SetDevInfo(m_vecDeviceList.at(nFirst + k));
        else
            card->SetDevInfo(m_vecDeviceList.at(nFirst + k).sIotId);
    }
    ui->widget_Page->SetCurPage(page);
}

void UI_DeviceManageStackWidget::ClearDeviceList()
{
    SetDeviceList({});
    RefreshPage();
    // Hiding has to follow RefreshPage, which shows every card while blanking it.
    for (UI_DevInfoCard* card : m_pCards) {
        card->CloseRebootPopup();
        card->hide();
    }
    m_pRebootProgress->StopReboot();
}

void UI_DeviceManageStackWidget::setUpdateIotStatus(QString sIotId, int nStatus)
{
    for (UI_DevInfoCard* card : m_pCards) {
        if (card->IotId() == sIotId)
            card->SetStatus(nStatus);
    }
}

void UI_DeviceManageStackWidget::setRebootFailed(QString sIotId)
{
    m_pRebootProgress->setRebootFailed(sIotId);
}
