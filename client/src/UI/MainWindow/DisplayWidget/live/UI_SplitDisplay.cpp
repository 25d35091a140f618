/*
 * Keeps a fixed set of live windows and arranges the first m_nSplitCount of them in one of eight
 * layouts. m_createdList stays in creation order, so a window's index finds it there; m_liveList
 * is the display order, and m_rememberList pairs window indexes with the device ids to save. A new
 * count, a drag or a restore changes these first and then calls updateLayout, which rebuilds the
 * grid from them. The focus lives in the windows themselves and focusedLive searches for it.
 * Windows outside the layout are hidden but play on, so searches and stops cover them too.
 */
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"

#include <algorithm>

#include <QBoxLayout>
#include <QCursor>
#include <QGridLayout>
#include <QSet>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "ui_UI_SplitDisplay.h"

namespace {

constexpr int kHighDefinition = 0;  // ResolutionType SQ
constexpr int kSmooth = 1;          // ResolutionType HQ

// The stream type of a grid position: high definition in the big cells.
int resolutionTypeAt(int count, int position)
{
    // The layouts with one big cell put it at position 0, so that position alone gets high
    // definition. In the 2 by 2 grid all four get it; 9, 16 and 25 fall through to smooth.
    switch (count) {
    case 1:
    case 6:
    case 8:
    case 13:
        return position == 0 ? kHighDefinition : kSmooth;
    case 4:
        return kHighDefinition;
    default:
        return kSmooth;
    }
}

IotModel* devices()
{
    return IotModel::getInstance();
}

}  // namespace

const QVector<int>& UI_SplitDisplay::splitCounts()
{
    // Must stay ascending, because DropDeviceList takes the first count that is large enough. A
    // new count also needs its case in updateLayout, or the grid would be cleared and nothing
    // placed.
    static const QVector<int> counts{1, 4, 6, 8, 9, 13, 16, 25};
    return counts;
}

bool UI_SplitDisplay::isSplitCount(int count)
{
    return splitCounts().contains(count);
}

UI_SplitDisplay::UI_SplitDisplay(QWidget* parent) : QWidget(parent), ui(new Ui::UI_SplitDisplay)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::NoFocus);
    // The number of windows must not fall below the largest split count: the layouts read
    // m_liveList by position without a range check.
    for (int i = 0; i < m_nLiveCount; ++i) {
        m_rememberList.append(RememberPlayItem_t{i, QString(), false});
        // A child from the start: a view never changes its top-level window, which would
        // cost it its GL context.
        auto* live = new UI_Live(this);
        // Hidden explicitly, since Qt would otherwise show the child together with the grid even
        // when no layout holds it.
        live->hide();
        // One window has the focus from the start. This comes before connectLive, so a signal it
        // may cause does not reach the half-built grid.
        if (i == 0)
            live->setLiveFocus(true);
        m_liveList.append(live);
        live->setIndex(i);
        connectLive(live);
    }
    // This copy is not reordered later, which lets liveAt find a window by its index after drags
    // have changed m_liveList.
    m_createdList = m_liveList;
    updateLayout();
}

UI_SplitDisplay::~UI_SplitDisplay()
{
    delete ui;
}

// With direct connections the grid's slots run inside the window's emit, so the grid has finished
// its work when the window continues. Where both ends are signals, the grid just passes the
// window's signal on.
void UI_SplitDisplay::connectLive(UI_Live* live)
{
    connect(live, &UI_Live::sig_FocusChange, this, &UI_SplitDisplay::onFocusChange, Qt::DirectConnection);
    connect(live, &UI_Live::sig_UpdateBtnState, this, &UI_SplitDisplay::sig_UpdateBtnState, Qt::DirectConnection);
    connect(live, &UI_Live::sig_UpdateResolution, this, &UI_SplitDisplay::sig_UpdateResolution, Qt::DirectConnection);
    connect(live, &UI_Live::sig_DragLive, this, &UI_SplitDisplay::slot_DragLive, Qt::DirectConnection);
    connect(live, &UI_Live::sig_LiveStartPlay, this, &UI_SplitDisplay::sig_LiveStartPlay, Qt::DirectConnection);
    connect(live, &UI_Live::sig_LiveStopPlay, this, &UI_SplitDisplay::sig_LiveStopPlay, Qt::DirectConnection);
    connect(live, &UI_Live::sig_LiveDoubleClicked, this, &UI_SplitDisplay::onLiveDoubleClicked,
            Qt::DirectConnection);
    connect(live, &UI_Live::sig_SelIotSuccess, this, &UI_SplitDisplay::onSelIotSuccess, Qt::DirectConnection);
}

void UI_SplitDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    // The empty override leaves the event accepted, so a release on the grid does not travel on to
    // the parent widget.
    Q_UNUSED(event)
}

// ---- layouts --------------------------------------------------------------------------

// Rebuilds the layouts for the SplitCount and the window order. Windows are only moved,
// hidden and shown: none is made anew and none stops; a bound window whose stream type
// changes restarts with the new one.
void UI_SplitDisplay::updateLayout()
{
    // Checked before anything is taken out: an unknown count leaves the present arrangement
    // standing.
    if (!isSplitCount(m_nSplitCount))
        return;
    // A maximised window would otherwise keep ignoring presses in the full arrangement.
    for (UI_Live* live : qAsConst(m_liveList))
        if (live->isMaximized())
            live->endMaximize();
    const QList<UI_Live*> taken = clearLayout();
    switch (m_nSplitCount) {
    case 1:
        layoutGrid(1, 1);
        break;
    case 4:
        layoutGrid(2, 2);
        break;
    case 6:
        layoutBigWithStrip(3, 3);
        break;
    case 8:
        layoutBigWithStrip(4, 4);
        break;
    case 9:
        layoutGrid(3, 3);
        break;
    case 13:
        layoutRing(4, 4);
        break;
    case 16:
        layoutGrid(4, 4);
        break;
    case 25:
        layoutGrid(5, 5);
        break;
    }
    // Comes after the placing, so that windows used again stay shown. Going from 9 to 4 hides the
    // windows at positions 4 to 8.
    hideUnplaced(taken, m_liveList.mid(0, m_nSplitCount));
    applyResolutionTypes();
}

// Takes every window out of the layouts, which go, and answers them. They stay shown
// until the new arrangement is placed: a window placed again is never hidden in between,
// so its video view is not taken off the screen and put back.
QList<UI_Live*> UI_SplitDisplay::clearLayout()
{
    QList<UI_Live*> taken;
    if (m_pGridLayout) {
        takeLayoutWindows(m_pGridLayout, taken);
        // Nested layouts go with it; the windows stay children of the grid.
        delete m_pGridLayout;
    }
    // A widget can have just one layout, so the old one has to be deleted before this one is
    // installed.
    m_pGridLayout = new QGridLayout(this);
    m_pGridLayout->setSpacing(0);
    m_pGridLayout->setContentsMargins(0, 0, 0, 0);
    return taken;
}

void UI_SplitDisplay::takeLayoutWindows(QLayout* layout, QList<UI_Live*>& taken)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (auto* live = qobject_cast<UI_Live*>(item->widget()))
            taken.append(live);
        else if (QLayout* nested = item->layout())
            takeLayoutWindows(nested, taken);
        // takeAt hands the item over, so it is deleted here. For a window that frees the item and
        // not the window; a nested layout is its own item and goes itself, after the recursion has
        // emptied it.
        delete item;
    }
}

// The windows taken out that the new arrangement left out are hidden; they play on.
void UI_SplitDisplay::hideUnplaced(const QList<UI_Live*>& taken, const QList<UI_Live*>& placed)
{
    for (UI_Live* live : taken)
        if (!placed.contains(live))
            live->hide();
}

void UI_SplitDisplay::placeWindow(QLayout* layout, int position, int stretch)
{
    // The position is a place in the display order and not the window's index, so a window swapped
    // by a drag turns up in its new cell.
    UI_Live* live = m_liveList.at(position);
    if (auto* box = qobject_cast<QBoxLayout*>(layout))
        box->addWidget(live, stretch);
    live->show();
}

void UI_SplitDisplay::layoutGrid(int rows, int cols)
{
    for (int i = 0; i < rows * cols; ++i) {
        UI_Live* live = m_liveList.at(i);
        // Filled row by row: with three columns, position 5 goes to row 1, column 2.
        m_pGridLayout->addWidget(live, i / cols, i % cols);
        live->show();
    }
    for (int r = 0; r < rows; ++r)
        m_pGridLayout->setRowStretch(r, 1);
    for (int c = 0; c < cols; ++c)
        m_pGridLayout->setColumnStretch(c, 1);
}

// Makes n + m cells: the big one, n - 1 stacked beside it and m in a strip below. With n = m = 3,
// position 0 is big, 1 and 2 stand at its right and 3 to 5 lie underneath, six in all; with 4 and
// 4 it is 0, 1 to 3 and 4 to 7, eight in all.
void UI_SplitDisplay::layoutBigWithStrip(int n, int m)
{
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("HLayout_1"));
    top->setSpacing(0);
    auto* side = new QVBoxLayout;
    side->setObjectName(QStringLiteral("VLayout_1"));
    side->setSpacing(0);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("HLayout_2"));
    bottom->setSpacing(0);

    // The big window gets n - 1 shares of the width against one for the side column. For n = 3
    // that is two thirds, which lines up with the three equal cells of the strip below.
    placeWindow(top, 0, n - 1);
    for (int position = 1; position <= n - 1; ++position)
        placeWindow(side, position, 1);
    top->addLayout(side, 1);
    for (int position = n; position <= n + m - 1; ++position)
        placeWindow(bottom, position, 1);

    // The boxes were made without a parent. Adding them hands them to the grid layout, so
    // clearLayout can find and free them later.
    m_pGridLayout->addLayout(top, 0, 0);
    m_pGridLayout->addLayout(bottom, 1, 0);
    m_pGridLayout->setRowStretch(0, m - 1);
    m_pGridLayout->setRowStretch(1, 1);
}

// One big cell with a ring around it, 2m + 2(n - 2) + 1 cells. With n = m = 4, positions 1 to 4
// form the top, 5 to 8 the bottom, 9 and 10 the left side, 11 and 12 the right side, and 0 sits in
// the middle: thirteen.
void UI_SplitDisplay::layoutRing(int n, int m)
{
    const auto box = [](QBoxLayout* layout) {
        layout->setSpacing(0);
        return layout;
    };
    QBoxLayout* top = box(new QHBoxLayout);
    QBoxLayout* bottom = box(new QHBoxLayout);
    QBoxLayout* left = box(new QVBoxLayout);
    QBoxLayout* right = box(new QVBoxLayout);
    QBoxLayout* middle = box(new QHBoxLayout);

    for (int position = 1; position <= m; ++position)
        placeWindow(top, position, 1);
    for (int position = m + 1; position <= 2 * m; ++position)
        placeWindow(bottom, position, 1);
    for (int position = 2 * m + 1; position <= 2 * m + n - 2; ++position)
        placeWindow(left, position, 1);
    for (int position = 2 * m + n - 1; position <= 2 * m + 2 * n - 4; ++position)
        placeWindow(right, position, 1);
    middle->addLayout(left, 1);
    // A box appends in call order, so the big window has to be placed between the two side
    // columns. Its m - 2 shares against one on either side give it half the width when m is 4.
    placeWindow(middle, 0, m - 2);
    middle->addLayout(right, 1);

    m_pGridLayout->addLayout(top, 0, 0);
    m_pGridLayout->addLayout(middle, 1, 0);
    m_pGridLayout->addLayout(bottom, 2, 0);
    m_pGridLayout->setRowStretch(0, 1);
    m_pGridLayout->setRowStretch(1, n - 2);
    m_pGridLayout->setRowStretch(2, 1);
}

void UI_SplitDisplay::applyResolutionTypes()
{
    // Windows outside the layout keep the type they had until an arrangement takes them in again.
    for (int position = 0; position < m_nSplitCount; ++position)
        m_liveList.at(position)->setResolutionType(resolutionTypeAt(m_nSplitCount, position));
}

// ---- the windows' requests ------------------------------------------------------------

void UI_SplitDisplay::onFocusChange(QString sIotId, bool bPlayError, int index)
{
    Q_UNUSED(bPlayError)
    UI_Live* pressed = liveAt(index);
    if (!pressed)
        return;
    // Leaves before sig_InterruptRecord, so a press on the window that already has the focus does
    // not interrupt a recording.
    if (pressed->isFocus()) {
        LOG(INFO) << "Same wid, don't change the focus wid.";
        return;
    }
    for (UI_Live* live : qAsConst(m_liveList))
        if (live->isFocus()) {
            // Emitted while the old window still has the focus, so a directly connected slot that
            // asks for the focused window gets the one about to lose it.
            emit sig_InterruptRecord();
            live->setLiveFocus(false);
        }
    // At this moment no window has the focus: directly connected slots must use the id they are
    // given, since a search for the focused window finds none.
    emit sig_SelLiveView(sIotId);
    emit sig_SendLiveFocusIot(sIotId);
    pressed->setLiveFocus(true);
}

void UI_SplitDisplay::onLiveDoubleClicked(int index, bool forward)
{
    LOG(INFO) << "INDEX:" << index << " forward:" << forward;
    UI_Live* live = liveAt(index);
    if (!live)
        return;
    if (!forward) {
        // Maximising changes neither m_nSplitCount nor the display order, so rebuilding from them
        // brings back the arrangement from before.
        updateLayout();
        return;
    }
    // The window gets a layout of its own with a single cell and stays shown all along; the others
    // are hidden once it is placed. Its stream type is not changed.
    const QList<UI_Live*> taken = clearLayout();
    m_pGridLayout->addWidget(live, 0, 0);
    live->show();
    hideUnplaced(taken, {live});
}

void UI_SplitDisplay::slot_DragLive(QPoint pos, int index)
{
    emit sig_InterruptRecord();
    UI_Live* dragged = liveAt(index);
    if (!dragged)
        return;
    // The signal brings the window's fixed index, while the swap below needs its present place in
    // the display order.
    const int begin = m_liveList.indexOf(dragged);
    // The point is relative to the dragged window. Adding the window's position gives grid
    // coordinates, as geometry() uses them: (10, 20) in a window at (400, 300) becomes (410, 320).
    const QPoint p = pos + dragged->pos();
    LOG(INFO) << " px:" << p.x() << " py:" << p.y() << " beginIndex:" << begin;
    int end = -1;
    for (int i = 0; i < m_liveList.size(); ++i) {
        const UI_Live* live = m_liveList.at(i);
        // A hidden window keeps its last geometry, which can overlap the shown ones and would win
        // the search.
        if (live->isHidden())
            continue;
        const QRect r = live->geometry();
        LOG(INFO) << "wid i[" << i << "] x:" << r.x() << " y:" << r.y() << " w:" << r.width() << " h:" << r.height();
        if (r.x() < p.x() && p.x() < r.x() + r.width() && r.y() < p.y() && p.y() < r.y() + r.height())
            end = i;
    }
    if (end < 0) {
        LOG(INFO) << "Out of splitDisplay area.";
        return;
    }
    if (end == begin) {
        LOG(INFO) << "same index, don't drag wid.";
        return;
    }
    LOG(INFO) << "begin index:" << begin << "->end index:" << end;
    m_liveList.swapItemsAt(begin, end);
    // Swapped together with the windows, because ContinuePlay derives the display order from the
    // order of this list.
    std::swap(m_rememberList[begin], m_rememberList[end]);
    saveRememberPlay();
    updateLayout();
    // The focus moved along with its window, so the device id announced here belongs to the same
    // window as before the drag.
    if (UI_Live* focused = focusedLive())
        emit sig_SendLiveFocusIot(focused->getLastIotId());
}

void UI_SplitDisplay::slot_ChangeDisplay(int count)
{
    // The tool bar offers only the eight layouts; anything else would hide windows that
    // play on and be remembered as a layout no one can show.
    if (!isSplitCount(count)) {
        LOG(ERROR) << "slot_ChangeDisplay: no layout of " << count << " windows.";
        return;
    }
    emit sig_InterruptRecord();
    m_nSplitCount = count;
    // Choosing a layout undoes earlier drags. The sort below does the same for the remembered
    // list, since its index is the creation order.
    m_liveList = m_createdList;
    updateLayout();
    std::stable_sort(m_rememberList.begin(), m_rememberList.end(),
                     [](const RememberPlayItem_t& a, const RememberPlayItem_t& b) { return a.index < b.index; });
    saveRememberPlay();
}

void UI_SplitDisplay::onSelIotSuccess(int index, QString sIotId)
{
    LOG(INFO) << "sig_SelIotSuccess index:" << index << " sIotId:" << sIotId.toStdString();
    // Matched by the stored index and not by the place in the list, which drags change.
    for (RememberPlayItem_t& item : m_rememberList)
        if (item.index == index) {
            item.iot = sIotId;
            LOG(INFO) << "iter.index:" << item.index << " iter.sIotId:" << item.iot.toStdString();
        }
    saveRememberPlay();
}

// ---- devices from the tree ------------------------------------------------------------

void UI_SplitDisplay::DropDeviceList(QStringList m_DragList)
{
    // The list comes without a drop point, so the cursor's present screen position decides whether
    // it fell on the grid.
    const QPoint cursor = QCursor::pos();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    LOG(INFO) << " swidget_Live x:" << topLeft.x() << " swidget_Live y:" << topLeft.y()
              << " swidget_Live w:" << width() << " swidget_Live h:" << height();
    const bool bInside = topLeft.x() < cursor.x() && cursor.x() < topLeft.x() + width() && topLeft.y() < cursor.y()
                         && cursor.y() < topLeft.y() + height();
    if (!bInside) {
        LOG(INFO) << "mouse out swidget_Live area.";
        return;
    }
    LOG(INFO) << "m_DragList size:" << m_DragList.size();
    if (m_DragList.isEmpty())
        return;
    // Counted over all 25 windows and before the ids that already play are taken out.
    const int free = freeLiveCount();
    // The list is taken whole or not at all: with 3 free windows a list of 4 is refused, even if
    // one of its ids plays already.
    if (free < m_DragList.size()) {
        LOG(INFO) << "DragList.size():" << m_DragList.size() << " over WidCount:" << free << " , Drag Fail!";
        emit sig_PlayOverSplit();
        return;
    }
    // Leaves out devices that a window holds and repeats within the list, keeping the order. An
    // empty id drops out too, because it equals the id of a free window.
    QStringList newIds;
    for (const QString& sIotId : qAsConst(m_DragList))
        if (!liveHolding(sIotId) && !newIds.contains(sIotId))
            newIds.append(sIotId);
    if (newIds.isEmpty()) {
        LOG(INFO) << "All sIotId are playing.";
        emit sig_AlreadyExistLive();
        return;
    }
    // Occupied windows plus new devices: 25 windows with 20 free and 3 new ids need 8, so the
    // target is 8; a fourth id would need 9 and give 9. The new ids never outnumber the free
    // windows, so the sum stays within 25 and the search finds a count.
    const int needed = (m_nLiveCount - free) + newIds.size();
    const int target = *std::find_if(splitCounts().begin(), splitCounts().end(), [needed](int c) { return c >= needed; });
    // A drop can enlarge the grid but does not shrink it.
    if (m_nSplitCount < target) {
        LOG(INFO) << "Not enough for Display, Need expand split wid";
        m_nSplitCount = target;
        emit sig_ContinuePlayBtn(target);
        updateLayout();
    } else {
        LOG(INFO) << "Existing split wid is enough to display the list.";
    }
    emit sig_InterruptRecord();
    for (const QString& sIotId : qAsConst(newIds)) {
        LOG(INFO) << "DragList sIotId:" << sIotId.toStdString();
        // Looked up afresh for each id in display order, so the cells on screen fill before the
        // hidden windows.
        UI_Live* live = firstFreeLive();
        if (!live)
            break;
        live->SelIot(sIotId, true);
        if (live->isFocus())
            emit sig_SendLiveFocusIot(sIotId);
    }
}

void UI_SplitDisplay::PlayIot(QString sIotId)
{
    if (UI_Live* playing = liveHolding(sIotId)) {
        LOG(INFO) << "sIotId:" << sIotId.toStdString() << " is playing. index:" << playing->getIndex();
        emit sig_AlreadyExistLive();
        return;
    }
    // The focused window takes the device even if it holds another one; free windows are not
    // looked for.
    if (UI_Live* focused = focusedLive()) {
        focused->SelIot(sIotId, true);
        emit sig_SendLiveFocusIot(sIotId);
        return;
    }
    // Without a focus, the window created first is used. It is found by its index, so after a drag
    // it may stand in another cell than the first.
    UI_Live* first = liveAt(0);
    first->setLiveFocus(true);
    first->SelIot(sIotId, true);
}

// ---- stopping and refreshing ----------------------------------------------------------

void UI_SplitDisplay::StopAllPlay()
{
    // Goes through the hidden windows as well, since leaving the layout does not stop them.
    for (UI_Live* live : qAsConst(m_liveList)) {
        live->stopFocusPlay();
        emit sig_LiveStopPlay(live->getIndex());
    }
    m_liveList = m_createdList;
    m_nSplitCount = kDefaultSplitCount;
    // No save is queued here, unlike in stopFocusPlay, so this call leaves the saved layout as it
    // is.
    updateLayout();
}

void UI_SplitDisplay::RefreshIotStatus()
{
    for (UI_Live* live : qAsConst(m_liveList)) {
        const QString sIotId = live->getTipsIotId();
        if (sIotId.isEmpty())
            continue;
        // The id in the answer is compared with the one asked for; a different id means that the
        // device is no longer known.
        const Iot_DeviceInfo info = devices()->GetDeviceInfo(sIotId);
        // A channel withheld from the account now counts as gone: it may no longer be seen.
        if (info.sIotId == sIotId && !info.bHide) {
            live->setUpdateIotStatus(info.nStatus, info.nStatusTime);
            continue;
        }
        if (live->isFocus()) {
            live->stopFocusPlay();
            emit sig_LiveStopPlay(live->getIndex());
            // The empty id tells listeners that the focused window has no device now. A window
            // without the focus is reset without this signal, because they follow the focused one.
            emit sig_SendLiveFocusIot(QString());
        } else {
            live->resetLive();
            emit sig_LiveStopPlay(live->getIndex());
        }
    }
}

void UI_SplitDisplay::RetryAllPlay()
{
    // Windows whose tips page names no device have nothing to retry and are passed over.
    for (UI_Live* live : qAsConst(m_liveList))
        if (!live->getTipsIotId().isEmpty())
            live->slot_Retry();
}

void UI_SplitDisplay::stopFocusPlay()
{
    UI_Live* focused = focusedLive();
    if (!focused)
        return;
    const int index = focused->getIndex();
    focused->stopFocusPlay();
    emit sig_SendLiveFocusIot(QString());
    LOG(INFO) << "stopFocusPlay() index:" << index;
    // Clears the id of the stopped window in the remembered list, so ContinuePlay will not start
    // the device there again.
    for (RememberPlayItem_t& item : m_rememberList)
        if (item.index == index)
            item.iot.clear();
    saveRememberPlay();
}

// ---- results for the windows ----------------------------------------------------------

void UI_SplitDisplay::setLiveFirstFrameArrived(int nPlayId)
{
    // The play id is used as the window's index, so the result reaches the right window after a
    // drag as well. An id out of range is dropped.
    if (UI_Live* live = liveAt(nPlayId))
        live->setLiveFirstFrameArrived();
}

void UI_SplitDisplay::setLivePlayError(int nPlayId, int code, int subCode, QString message)
{
    if (UI_Live* live = liveAt(nPlayId))
        live->setLivePlayError(code, subCode, message);
}

void UI_SplitDisplay::setLivePlayStatus(QString sIotId, int nPlayStatus)
{
    Q_UNUSED(sIotId)
    Q_UNUSED(nPlayStatus)
}

void UI_SplitDisplay::setVideoAutoPause(bool bOn)
{
    // Goes to every window, on screen or not, so one that enters the layout later already has the
    // setting.
    for (UI_Live* live : qAsConst(m_createdList))
        live->setVideoAutoPause(bOn);
}

void UI_SplitDisplay::setOneClickMaskingStatus(QString sIotId, int nOneClickMasking, qlonglong nTime)
{
    for (UI_Live* live : qAsConst(m_liveList))
        if (live->getLastIotId() == sIotId)
            live->setOneClickMaskingStatus(sIotId, nOneClickMasking, nTime);
}

void UI_SplitDisplay::setRemainConnNumStatus(QString sIotId, int nRemainConnNum, qlonglong nTime)
{
    for (UI_Live* live : qAsConst(m_liveList))
        if (live->getLastIotId() == sIotId)
            live->setRemainConnNumStatus(sIotId, nRemainConnNum, nTime);
}

void UI_SplitDisplay::setUpdateIotStatus(QString sIotId, int nStatus, qlonglong nTime)
{
    // Either id is enough, so a window that names the device only on its tips page hears of the
    // change too.
    for (UI_Live* live : qAsConst(m_liveList))
        if (live->getLastIotId() == sIotId || live->getTipsIotId() == sIotId)
            live->setUpdateIotStatus(nStatus, nTime);
}

void UI_SplitDisplay::ChangeResolution(int ResolutionType)
{
    // Holds until the next updateLayout, which sets the stream type by grid position again.
    if (UI_Live* focused = focusedLive())
        focused->setResolutionType(ResolutionType);
}

void UI_SplitDisplay::UpdateOneClickMasking()
{
    if (UI_Live* focused = focusedLive())
        emit sig_GetSingleIotInfo(focused->getLastIotId());
}

void UI_SplitDisplay::showRecordTime(bool bShow)
{
    if (UI_Live* focused = focusedLive())
        focused->showRecordTime(bShow);
}

int UI_SplitDisplay::getFocusIndex()
{
    // Answers the creation index and not the cell. With no focused window the result is 0, the
    // same as for the first window.
    if (UI_Live* focused = focusedLive())
        return focused->getIndex();
    LOG(ERROR) << "Can't find focus wid, please check the close btn state and focus state.";
    return 0;
}

// ---- the remembered layout ------------------------------------------------------------

void UI_SplitDisplay::saveRememberPlay()
{
    // The list goes out in its present order together with the count, so the saved state holds the
    // arrangement as well as the devices.
    m_writer.queue(RememberPlayInfo_t{m_nSplitCount, m_rememberList});
}

void UI_SplitDisplay::ResetRememberPlay()
{
    // An empty list fails the size test in isUsableRemembered, so ContinuePlay restores nothing
    // after this.
    m_writer.queue(RememberPlayInfo_t{kDefaultSplitCount, {}});
}

// A layout is usable when it names each of the 25 windows once and one of the eight
// counts: anything else would put no window, or a window twice, into the grid.
bool UI_SplitDisplay::isUsableRemembered(const RememberPlayInfo_t& info) const
{
    if (info.list.size() != m_nLiveCount || !isSplitCount(info.count))
        return false;
    QVector<bool> seen(m_nLiveCount, false);
    for (const RememberPlayItem_t& item : info.list) {
        // The range is tested before the index is used on seen. As the list has as many entries as
        // there are windows, no repeat means that none is missing, so liveAt cannot answer null in
        // ContinuePlay.
        if (item.index < 0 || item.index >= m_nLiveCount || seen[item.index])
            return false;
        seen[item.index] = true;
    }
    return true;
}

void UI_SplitDisplay::ContinuePlay(QVector<DeviceTree_t> list)
{
    // The devices a window can show: top-level devices, and a recorder's channels in
    // place of the recorder. A channel withheld from the account is not shown again.
    QSet<QString> shown;
    for (const DeviceTree_t& node : qAsConst(list)) {
        if (node.vecChildren.isEmpty()) {
            if (!node.bHide)
                shown.insert(node.sIotId);
            continue;
        }
        for (const DeviceTree_t& child : node.vecChildren)
            if (!child.bHide)
                shown.insert(child.sIotId);
    }

    RememberPlayInfo_t info = RememberPlayConfig::getInstance()->GetRememberPlayInfo();
    if (!isUsableRemembered(info)) {
        LOG(INFO) << "didn't remember last live play.";
        return;
    }
    QSet<QString> started;
    for (RememberPlayItem_t& item : info.list) {
        if (item.iot.isEmpty())
            continue;
        bool bPlayable = false;
        if (shown.contains(item.iot) && !started.contains(item.iot)) {
            // Just status 1 counts as online. A device in another state has its id cleared below,
            // but its window keeps its place in the order.
            if (devices()->GetDeviceInfo(item.iot).nStatus == 1)
                bPlayable = true;
            else
                LOG(INFO) << "device info is existed, but offline. iot" << item.iot.toStdString();
        }
        // One device starts once, in the first window of the grid that remembers it.
        if (bPlayable)
            started.insert(item.iot);
        else
            item.iot.clear();
    }
    // Takes over the list with the cleared ids, so the next save also drops the devices that could
    // not be started.
    m_rememberList = info.list;
    m_liveList.clear();
    // The remembered order becomes the display order: a list that begins with index 3 puts window
    // 3 into the first cell.
    for (const RememberPlayItem_t& item : qAsConst(m_rememberList))
        m_liveList.append(liveAt(item.index));
    m_nSplitCount = info.count;
    LOG(INFO) << "ContinuePlay type:" << info.count;
    emit sig_ContinuePlayBtn(info.count);
    // Laid out before the devices start, because this sets the stream types. The other way round,
    // a window whose type changed would start and at once restart.
    updateLayout();
    for (const RememberPlayItem_t& item : qAsConst(m_rememberList))
        if (!item.iot.isEmpty())
            liveAt(item.index)->SelIot(item.iot, false);
    if (UI_Live* focused = focusedLive()) {
        // The restore itself does not move the focus, so the device of the focused window is
        // announced here.
        emit sig_FocusChange(focused->getLastIotId(), false);
        emit sig_SendLiveFocusIot(focused->getLastIotId());
    }
}

// ---- lookups --------------------------------------------------------------------------

int UI_SplitDisplay::splitCount() const
{
    return m_nSplitCount;
}

const QList<UI_Live*>& UI_SplitDisplay::liveList() const
{
    return m_liveList;
}

UI_Live* UI_SplitDisplay::liveAt(int index) const
{
    // Searches by creation index, which drags do not change. Out of range gives null, and callers
    // that take an index from outside test for it.
    return index >= 0 && index < m_createdList.size() ? m_createdList.at(index) : nullptr;
}

UI_Live* UI_SplitDisplay::focusedLive() const
{
    for (UI_Live* live : m_liveList)
        if (live->isFocus())
            return live;
    return nullptr;
}

UI_Live* UI_SplitDisplay::liveHolding(const QString& sIotId) const
{
    // An empty id matches the first free window, so callers that mean a real device should pass a
    // non-empty one.
    for (UI_Live* live : m_liveList)
        if (live->getLastIotId() == sIotId)
            return live;
    return nullptr;
}

int UI_SplitDisplay::freeLiveCount() const
{
    // Counts hidden windows too; DropDeviceList can enlarge the grid to bring them in.
    return static_cast<int>(std::count_if(m_liveList.begin(), m_liveList.end(),
                                          [](const UI_Live* live) { return live->getLastIotId().isEmpty(); }));
}

UI_Live* UI_SplitDisplay::firstFreeLive() const
{
    // Follows the display order, in which the windows of the present layout come first.
    for (UI_Live* live : m_liveList)
        if (live->getLastIotId().isEmpty())
            return live;
    return nullptr;
}
