#include "UI/MainWindow/DeviceTree/UI_Equipment.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QTreeWidget>

#include <glog/logging.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "Common/Translate.h"
#include "UI/MainWindow/DeviceTree/DeviceTreeView.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeEmpty.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_EquipmentLineEdit.h"
#include "ui_UI_Equipment.h"

namespace {

constexpr int kBlockMs = 2000;
constexpr int kFirstColumnWidth = 160;
constexpr int kPlaceholderWidth = 341;
constexpr int kPlaceholderHeight = 112;
constexpr int kPlaceholderTop = 80;
const QString kNvr = QStringLiteral("NVR");

}  // namespace

struct UI_Equipment::RowSpec {
    QString sIotId;
    QString sName;
    int nStatus = 1;
    int nOwned = 1;
    bool bNvr = false;
    bool bHaveChild = false;
    bool bValid = true;
    QStringList dragList;
    QVector<RowSpec> children;  // the channel rows of a top-level row

    bool sameRow(const RowSpec& o) const
    {
        return sIotId == o.sIotId && sName == o.sName && nStatus == o.nStatus && nOwned == o.nOwned &&
               bNvr == o.bNvr && bHaveChild == o.bHaveChild && bValid == o.bValid && dragList == o.dragList;
    }
};

// A tree item with what its row shows. A row widget is made when its item first comes
// into view (DeviceTreeView), so every walk reads the item, never the row.
class UI_Equipment::Item final : public QTreeWidgetItem {
public:
    QPointer<UI_DeviceTreeLabel> row;  // null until the row was first in view
    RowSpec shown;                     // without children; the status follows pushes
    bool bHighlight = false;
    int nWidth = 0;                    // the row's width, measured when it changed
};

UI_Equipment::Item* UI_Equipment::itemOf(QTreeWidgetItem* item)
{
    return static_cast<Item*>(item);
}

UI_DeviceTreeLabel* UI_Equipment::rowOf(QTreeWidgetItem* item)
{
    return item ? itemOf(item)->row.data() : nullptr;
}

UI_Equipment::UI_Equipment(QWidget* parent) : QWidget(parent), ui(new Ui::UI_Equipment)
{
    ui->setupUi(this);
    m_pDeviceTreeEmpty = new UI_DeviceTreeEmpty(this);
    m_pDeviceTreeEmpty->hide();

    // The application's widget style, for every window from here on.
    if (QApplication::style()->objectName().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    DeviceTreeView* tree = ui->treeWidget;
    // Before the panel's own sheet: a scroll area given its sheet after its parent got one
    // keeps unstyled scroll bars.
    tree->setStyleSheet(STYLE_DEVICE_TREE + UI_DeviceTreeLabel::StyleSheet());
    tree->setUniformRowHeights(true);  // every row is a row widget of the same height
    ui->label_Title->setText(trKey("DeviceTree Title"));
    ui->label_Title->setStyleSheet(QStringLiteral("color:#FFFFFF;font-size:14px;border:none;"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#UI_Equipment{background-color:#1C1C1E;border:1px solid #2D2D2E;border-radius:4px;}"));
    tree->setColumnWidth(0, kFirstColumnWidth);
    for (int online = 0; online < 2; ++online) {
        m_pMeasure[online] = new UI_DeviceTreeLabel(QString(), QString(), online ? 1 : 3, 1, false, false,
                                                    tree->viewport());
        m_pMeasure[online]->setObjectName(QStringLiteral("measuringRow"));
        m_pMeasure[online]->hide();
    }
    m_nRowHeight = m_pMeasure[1]->sizeHint().height();
    tree->setRowMaker([this](QTreeWidgetItem* item) { attachRow(itemOf(item)); });

    m_pRefreshUnblock = new QTimer(this);
    m_pRefreshUnblock->setObjectName(QStringLiteral("refreshUnblockTimer"));
    m_pRefreshUnblock->setSingleShot(true);
    m_pRefreshUnblock->setInterval(kBlockMs);
    connect(m_pRefreshUnblock, &QTimer::timeout, this, [this] { ui->pushButton_Refresh->blockSignals(false); });
    connect(ui->pushButton_Refresh, &QPushButton::clicked, this, &UI_Equipment::onRefreshClicked);
    connect(ui->lineEdit, &UI_EquipmentLineEdit::sig_Search, this, &UI_Equipment::onSearchDevice);
}

UI_Equipment::~UI_Equipment()
{
    delete ui;
}

// ---- buttons and search ----

void UI_Equipment::onRefreshClicked()
{
    // Clicks within the pause are lost: one refresh is enough.
    ui->pushButton_Refresh->blockSignals(true);
    LOG(INFO) << "Refresh DeviceTree.";
    emit sig_Refresh();
    m_pRefreshUnblock->start();
}

void UI_Equipment::onSearchDevice(const QString& sText)
{
    LOG(INFO) << "onSearchDevice: " << sText.toStdString();
    m_sSearch = sText;
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        bool bChannelMatches = false;
        for (int c = 0; c < top->childCount(); ++c) {
            QTreeWidgetItem* child = top->child(c);
            const bool bMatch = itemOf(child)->shown.sName.contains(sText);
            if (child->isHidden() == bMatch)
                child->setHidden(!bMatch);
            bChannelMatches = bChannelMatches || bMatch;
        }
        const bool bShow = bChannelMatches || itemOf(top)->shown.sName.contains(sText);
        if (top->isHidden() == bShow)
            top->setHidden(!bShow);
    }
}

// ---- rebuilding ----

QString UI_Equipment::GetChannelName(const DeviceTree_t& ch, const QSet<QString>& lensIds) const
{
    const QString sNum = QString::number(ch.nChannelNum);
    QString sName = DisplayName(ch);
    if (lensIds.contains(ch.sIotId)) {
        const QString sBase = IotModel::getInstance()->GetDeviceInfo(ch.sParentIotId).sNickName;
        if (ch.nChannelNum == 1)
            return sBase + QLatin1Char('-') + trKey("PT Lens");
        if (ch.nChannelNum == 2)
            return sBase + QLatin1Char('-') + trKey("Fixed Lens");
        LOG(ERROR) << "Velta nChannelNum is wrong:" << ch.nChannelNum;
        return sBase + QStringLiteral("-IPC") + sNum;
    }
    if (ch.sNickName.isEmpty())
        sName = ch.sPhotoName + QLatin1Char('-') + ch.sPhotoUUID + QStringLiteral("-IPC") + sNum;
    sName = trKey("Channel") + sNum + QLatin1Char('-') + sName;
    if (!ch.bChannelExist)
        sName = trKey("Channel") + sNum + QLatin1Char('-') + trKey("No Device2");
    return sName;
}

QVector<UI_Equipment::RowSpec> UI_Equipment::rowSpecs(const QVector<DeviceTree_t>& list) const
{
    // The model's dual-lens verdicts for the whole list at once.
    const QSet<QString> lensIds = IotModel::getInstance()->GetDualLensIotIds();
    QVector<RowSpec> specs;
    specs.reserve(list.size());
    for (const DeviceTree_t& node : list) {
        RowSpec top;
        top.sIotId = node.sIotId;
        top.sName = DisplayName(node);
        top.nStatus = node.nStatus;
        top.nOwned = node.nOwned;
        bool bSharedChild = false;
        if (node.vecChildren.isEmpty())
            top.dragList << node.sIotId;
        for (const DeviceTree_t& ch : node.vecChildren) {
            bSharedChild = bSharedChild || ch.nOwned == 0;
            if (ch.bHide)
                continue;  // withheld from this account: no row, no drag
            top.dragList << ch.sIotId;
            RowSpec channel;
            channel.sIotId = ch.sIotId;
            channel.sName = GetChannelName(ch, lensIds);
            channel.nStatus = ch.nStatus;
            channel.nOwned = ch.nOwned;
            channel.bNvr = ch.sCategoryKey == kNvr;
            channel.bValid = ch.bChannelExist;
            channel.dragList << ch.sIotId;
            top.children << channel;
        }
        // Device management lists only what the account owns whole.
        if (m_nDisplayStyle == DISPLAY_DEVICE_MANAGE && (node.nOwned == 0 || bSharedChild))
            continue;
        top.bHaveChild = !top.children.isEmpty();
        // Only the lenses carry the dual-lens keys: a camera whose first child is a lens is
        // no recorder, whatever its category says.
        top.bNvr = node.sCategoryKey == kNvr &&
                   !(!node.vecChildren.isEmpty() && lensIds.contains(node.vecChildren.first().sIotId));
        specs << top;
    }
    return specs;
}

void UI_Equipment::attachRow(Item* item)
{
    QTreeWidget* tree = ui->treeWidget;
    const RowSpec& spec = item->shown;
    // Made inside the view, so the row is sized with the style sheet it shows.
    auto* row = new UI_DeviceTreeLabel(spec.sIotId, spec.sName, spec.nStatus, spec.nOwned, spec.bNvr,
                                       spec.bHaveChild, tree->viewport());
    row->SetDragList(spec.dragList);
    row->SetValid(spec.bValid);
    row->SetHighlight(item->bHighlight);
    if (!item->parent()) {
        connect(row, &UI_DeviceTreeLabel::sig_DragList, this, &UI_Equipment::slot_DragList);
        connect(row, &UI_DeviceTreeLabel::sig_FoldTreeItem, this, &UI_Equipment::FoldTreeItem);
        connect(row, &UI_DeviceTreeLabel::sig_DoubleClicked, this, &UI_Equipment::sig_TreeDoubleClick);
        connect(row, &UI_DeviceTreeLabel::sig_ShowDevInfoCard, this, &UI_Equipment::sig_ShowDevInfoCard);
    } else {
        // A channel passes its channel on unfiltered; its double click opens it.
        connect(row, &UI_DeviceTreeLabel::sig_DragList, this,
                [this](QPoint pos, QStringList list) { emit sig_DragList(pos, list, list); });
        connect(row, &UI_DeviceTreeLabel::sig_DoubleClicked, this, &UI_Equipment::sig_TreeDoubleClick);
    }
    tree->setItemWidget(item, 0, row);
    item->row = row;
}

// The width a row of these values takes, told by a hidden row of the same status.
int UI_Equipment::measureWidth(const RowSpec& spec)
{
    UI_DeviceTreeLabel* measure = m_pMeasure[spec.nStatus == 1 ? 1 : 0];
    measure->Rebuild(spec.sName, spec.nStatus, spec.nOwned, spec.bNvr, spec.bHaveChild);
    return measure->sizeHint().width();
}

void UI_Equipment::insertRows(QTreeWidgetItem* parent, int nAt, const RowSpec* specs, int nCount, int& nMaxWidth)
{
    // One insertion for the whole run, channels attached beforehand: the view answers every
    // insertion with a walk over its rows, so one per row would grow with the square.
    const auto make = [&](const RowSpec& spec) {
        auto* item = new Item;
        item->shown = spec;
        item->shown.children.clear();
        item->setData(0, Qt::UserRole, spec.sIotId);  // the device of the row, for who walks the tree
        item->nWidth = measureWidth(spec);
        item->setSizeHint(0, QSize(item->nWidth, m_nRowHeight));
        nMaxWidth = std::max(nMaxWidth, item->nWidth);
        return item;
    };
    QList<QTreeWidgetItem*> items;
    items.reserve(nCount);
    for (int i = 0; i < nCount; ++i) {
        Item* item = make(specs[i]);
        for (const RowSpec& channel : specs[i].children)
            item->addChild(make(channel));
        items << item;
    }
    if (parent)
        parent->insertChildren(nAt, items);
    else
        ui->treeWidget->insertTopLevelItems(nAt, items);
}

// Brings the rows under `parent` (the top level when null) to `specs`: a row whose id comes
// next in both keeps its item and widget, rebuilt in place only if it changed; other rows
// are made or removed. Rows of removed items are retired here and freed later by the view.
void UI_Equipment::syncRows(QTreeWidgetItem* parent, const QVector<RowSpec>& specs, int& nMaxWidth)
{
    QTreeWidget* tree = ui->treeWidget;
    QVector<Item*> old;
    const int nOld = parent ? parent->childCount() : tree->topLevelItemCount();
    old.reserve(nOld);
    for (int i = 0; i < nOld; ++i)
        old << itemOf(parent ? parent->child(i) : tree->topLevelItem(i));
    QSet<QString> wanted;
    wanted.reserve(specs.size());
    for (const RowSpec& spec : specs)
        wanted.insert(spec.sIotId);
    // The view frees a row widget only with its own bookkeeping, so each is taken out first.
    const auto release = [tree](QTreeWidgetItem* item) {
        if (UI_DeviceTreeLabel* row = rowOf(item)) {
            row->Retire();
            row->hide();
            tree->removeItemWidget(item, 0);  // freed later, never inside its own handler
        }
    };
    const auto remove = [&release](Item* item) {
        for (int c = 0; c < item->childCount(); ++c)
            release(item->child(c));
        release(item);
        delete item;
    };

    // The tree holds the rows of specs[0, j) followed by the old rows from `next` on; new
    // rows gather in a run from `nRun` and go in together.
    int next = 0;
    int nRun = -1;
    const auto flush = [&](int nEnd) {
        if (nRun >= 0)
            insertRows(parent, nRun, specs.constData() + nRun, nEnd - nRun, nMaxWidth);
        nRun = -1;
    };
    for (int j = 0; j < specs.size(); ++j) {
        const RowSpec& spec = specs.at(j);
        while (next < old.size() && !wanted.contains(old.at(next)->shown.sIotId))
            remove(old.at(next++));
        Item* item = next < old.size() ? old.at(next) : nullptr;
        if (item && item->shown.sIotId == spec.sIotId) {
            flush(j);
            ++next;
            if (!item->shown.sameRow(spec)) {
                item->shown = spec;
                item->shown.children.clear();
                item->nWidth = measureWidth(spec);
                if (item->row) {
                    item->row->Rebuild(spec.sName, spec.nStatus, spec.nOwned, spec.bNvr, spec.bHaveChild);
                    item->row->SetDragList(spec.dragList);
                    item->row->SetValid(spec.bValid);
                }
            }
            nMaxWidth = std::max(nMaxWidth, item->nWidth);
            if (!parent)
                syncRows(item, spec.children, nMaxWidth);
        } else if (nRun < 0) {
            nRun = j;
        }
    }
    flush(specs.size());
    while (next < old.size())
        remove(old.at(next++));
}

void UI_Equipment::clearRows()
{
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        for (int c = 0; c < top->childCount(); ++c) {
            if (UI_DeviceTreeLabel* channel = rowOf(top->child(c)))
                channel->Retire();
        }
        if (UI_DeviceTreeLabel* row = rowOf(top))
            row->Retire();
    }
    tree->clear();
}

void UI_Equipment::UpdateDeviceTree(const QVector<DeviceTree_t>& list)
{
    LOG(INFO) << "clear treeWidget.";
    QTreeWidget* tree = ui->treeWidget;
    const QVector<RowSpec> specs = rowSpecs(list);

    // Rows are kept only where most of them stay; otherwise a clean start is cheaper than
    // taking the old rows out one by one.
    int nStaying = 0;
    {
        QSet<QString> wanted;
        for (const RowSpec& spec : specs)
            wanted.insert(spec.sIotId);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            nStaying += wanted.contains(itemOf(tree->topLevelItem(i))->shown.sIotId) ? 1 : 0;
    }
    if (specs.isEmpty() || nStaying * 2 < tree->topLevelItemCount())
        clearRows();

    int nMaxWidth = 0;
    syncRows(nullptr, specs, nMaxWidth);
    const bool bChannelRows = std::any_of(specs.begin(), specs.end(),
                                          [](const RowSpec& s) { return !s.children.isEmpty(); });
    if (bChannelRows)
        nMaxWidth += 20;  // the indentation of the channel rows
    tree->setColumnWidth(0, nMaxWidth + 30);
    // Every list shows the recorders folded and the tree from its top.
    tree->collapseAll();
    tree->verticalScrollBar()->setValue(0);
    tree->horizontalScrollBar()->setValue(0);

    switch (m_nDisplayStyle) {
    case DISPLAY_LIVE:
        UpdateLiveFocusIot(m_sLiveFocusIotId);
        break;
    case DISPLAY_PLAYBACK:
        UpdateCurPlaybackIot(m_sPlaybackIotId);
        break;
    case DISPLAY_MESSAGE:
        UpdateCurMsgIot(m_sMsgIotId);
        break;
    default:
        highlightRows(nullptr, QString());  // the device-management page's device is not remembered
        break;
    }

    if (list.isEmpty()) {
        // No account inherits another's search.
        m_sSearch.clear();
        ui->lineEdit->clear();
    } else if (!m_sSearch.isEmpty()) {
        onSearchDevice(m_sSearch);
    }

    if (tree->topLevelItemCount() > 0) {
        LOG(INFO) << "Tree Not Empty.";
        m_pDeviceTreeEmpty->hide();
    } else {
        m_pDeviceTreeEmpty->resize(kPlaceholderWidth, kPlaceholderHeight);
        placePlaceholder();
        m_pDeviceTreeEmpty->UpdateText();
        m_pDeviceTreeEmpty->show();
        m_pDeviceTreeEmpty->raise();
        LOG(INFO) << "TreeEmpty.";
    }
}

void UI_Equipment::placePlaceholder()
{
    m_pDeviceTreeEmpty->move((width() - m_pDeviceTreeEmpty->width()) / 2, kPlaceholderTop);
}

void UI_Equipment::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list may come while the window is hidden and not yet at its final width.
    if (!m_pDeviceTreeEmpty->isHidden())
        placePlaceholder();
}

// ---- highlights, states, folds ----

void UI_Equipment::highlightRows(const char* sWhat, const QString& sIotId)
{
    const auto light = [](Item* item, bool bLit) {
        item->bHighlight = bLit;
        if (item->row)
            item->row->SetHighlight(bLit);
    };
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        Item* top = itemOf(tree->topLevelItem(i));
        bool bChannelLit = false;
        for (int c = 0; c < top->childCount(); ++c) {
            Item* channel = itemOf(top->child(c));
            const bool bLit = !sIotId.isEmpty() && channel->shown.sIotId == sIotId;
            light(channel, bLit);
            if (bLit && sWhat)
                LOG(INFO) << sWhat << " SubItem IotId: " << sIotId.toStdString()
                          << " nickName:" << channel->shown.sName.toStdString();
            bChannelLit = bChannelLit || bLit;
        }
        const bool bLit = bChannelLit || (!sIotId.isEmpty() && top->shown.sIotId == sIotId);
        light(top, bLit);
        if (bLit && sWhat)
            LOG(INFO) << sWhat << " TopItem IotId: " << sIotId.toStdString()
                      << " nickName:" << top->shown.sName.toStdString();
    }
}

void UI_Equipment::UpdateLiveFocusIot(const QString& sIotId)
{
    m_sLiveFocusIotId = sIotId;
    LOG(INFO) << "UpdateLiveFocusIot sIotId:" << sIotId.toStdString();
    highlightRows("UpdateLiveFocusIot", sIotId);
}

void UI_Equipment::UpdateCurPlaybackIot(const QString& sIotId)
{
    LOG(INFO) << "UpdateCurPlaybackIot sIotId:" << sIotId.toStdString();
    m_sPlaybackIotId = sIotId;
    highlightRows("UpdateCurPlaybackIot", sIotId);
}

void UI_Equipment::UpdateCurMsgIot(const QString& sIotId)
{
    LOG(INFO) << "UpdateCurMsgIot sIotId:" << sIotId.toStdString();
    m_sMsgIotId = sIotId;
    highlightRows("UpdateCurMsgIot", sIotId);
}

void UI_Equipment::UpdateCurDeviceIot(const QString& sIotId)
{
    LOG(INFO) << "UpdateCurDeviceIot sIotId:" << sIotId.toStdString();
    highlightRows("UpdateCurDeviceIot", sIotId);
}

void UI_Equipment::UpdateIotStatus(const QString& sIotId, int nStatus)
{
    LOG(INFO) << "UpdateIotStatus sIotId:" << sIotId.toStdString() << " nStatus:" << nStatus;
    const bool bShown = nStatus == 1 || nStatus == 3;
    const auto update = [&](Item* item, const char* sLevel) {
        if (item->shown.sIotId != sIotId)
            return;
        LOG(INFO) << "UpdateIotStatus " << sLevel << " IotId: " << sIotId.toStdString()
                  << " nickName:" << item->shown.sName.toStdString();
        if (bShown)
            item->shown.nStatus = nStatus;  // what the row shows, now or when it is made
        if (item->row)
            item->row->SetStatus(nStatus);
    };
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        Item* top = itemOf(tree->topLevelItem(i));
        update(top, "TopItem");
        for (int c = 0; c < top->childCount(); ++c)
            update(itemOf(top->child(c)), "SubItem");
    }
}

void UI_Equipment::UpdateIotPermission(const QString& sIotId)
{
    LOG(INFO) << "UpdateIotPermission sIotId:" << sIotId.toStdString() << ", rows kept";
}

void UI_Equipment::FoldTreeItem(const QString& sIotId)
{
    QTreeWidget* tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        Item* top = itemOf(tree->topLevelItem(i));
        LOG(INFO) << " Toplabel->GetsIotId():" << top->shown.sIotId.toStdString();
        if (top->shown.sIotId == sIotId)
            top->setExpanded(!top->isExpanded());
    }
}

// ---- drag ----

void UI_Equipment::slot_DragList(QPoint pos, QStringList list)
{
    // Only what shows online goes to the pages that play.
    QStringList kept;
    QTreeWidget* tree = ui->treeWidget;
    for (const QString& sIotId : list) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            Item* top = itemOf(tree->topLevelItem(i));
            if (top->childCount() == 0 && top->shown.sIotId == sIotId && top->shown.nStatus == 1)
                kept << sIotId;
            for (int c = 0; c < top->childCount(); ++c) {
                const RowSpec& channel = itemOf(top->child(c))->shown;
                if (channel.sIotId == sIotId && channel.nStatus == 1)
                    kept << sIotId;
            }
        }
    }
    emit sig_DragList(pos, kept, list);
}

void UI_Equipment::slot_ChangeDisplay(DisplayWidgetStyle style)
{
    m_nDisplayStyle = style;
}

// ---- the panel's own mouse ----

void UI_Equipment::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LOG(INFO) << "UI_Equipment::mousePressEvent DragList size:";
}

void UI_Equipment::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LOG(INFO) << "UI_Equipment::mouseReleaseEvent DragList size:";
}
