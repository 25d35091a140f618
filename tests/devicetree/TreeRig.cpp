/*
 * Brings an account's device list from the test cloud into the shared model, shows it in a real
 * panel and reads the panel back as plain values to compare. startSession() has to succeed before
 * refreshed() or listOf() is called; the latter reuses the last list while the model's generation
 * stands. Row widgets exist only once their row has come into view, so the readers unfold, scroll
 * and run the event loop to reach them. The session flag, the signed-in account and the last list
 * are shared by the whole program.
 */
#include "TreeRig.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Common/IotModel.h"
#include "Common/SharedConstants.h"
#include "ParvexMgr.h"
#include "UI/MainWindow/DeviceTree/UI_DeviceTreeLabel.h"
#include "UI/MainWindow/DeviceTree/UI_Equipment.h"

namespace treetest {

const devicestest::Account kTree{"tree@example.com", "Tree#pass-2024", "acc-tree"};
const devicestest::Account kEmpty{"empty@example.com", "Empty#pass-2024", "acc-empty"};
const devicestest::Account kMid{"mid@example.com", "Mid#pass-2024", "acc-mid"};
const devicestest::Account kMarkup{"markup@example.com", "Markup#pass-2024", "acc-markup"};

// Polling is capped at 20 * 250 = 5000 ms, and the announcement delay adds 600 ms.
const IotRefreshTiming kTiming{20, 250, 600};

namespace {

bool g_started = false;
// Compared by address, not by content: pass the constants above, as a copy of one would count as
// another account and sign in again.
const devicestest::Account* g_signedIn = nullptr;

// The last refresh that went through, with the model's generation at that moment; a different
// generation later means the model has moved on and the list is stale.
struct Refreshed {
    const devicestest::Account* account = nullptr;
    quint64 nGeneration = 0;
    QVector<DeviceTree_t> list;
};
Refreshed g_last;

// Names an icon by pixmap identity. Qt keeps pixmaps loaded from a path in its pixmap cache, so
// loading the same path again gives the same cacheKey as the label's pixmap. A scaled or redrawn
// copy has another key and comes out as "other".
QString iconName(const QLabel* icon)
{
    const qint64 key = icon->pixmap(Qt::ReturnByValue).cacheKey();
    const struct {
        const QString& path;
        const char* name;
    } icons[] = {{IMG_MAIN_DEVICE_ON, "camera on"},
                 {IMG_MAIN_DEVICE_OFF, "camera off"},
                 {IMG_MAIN_DEVICE_NVR_ON, "recorder on"},
                 {IMG_MAIN_DEVICE_NVR_OFF, "recorder off"}};
    for (const auto& i : icons) {
        if (QPixmap(i.path).cacheKey() == key)
            return i.name;
    }
    return "other";
}

// Reads one row from its widget. The item must have been in view before: without a row widget only
// depth and fold state are filled in, and the id stays empty.
RowState stateOf(QTreeWidgetItem* item, int nDepth)
{
    RowState s;
    s.nDepth = nDepth;
    s.bExpanded = item->isExpanded();
    auto* row = qobject_cast<UI_DeviceTreeLabel*>(item->treeWidget()->itemWidget(item, 0));
    if (!row)
        return s;
    s.sIotId = row->GetsIotId();
    s.sName = row->findChild<QLabel*>("label_nickName")->text();
    const QLabel* state = row->findChild<QLabel*>("label_stateText");
    s.sStateText = state->text();
    s.bOnlineLook = state->property("online").toBool();
    s.sIcon = iconName(row->findChild<QLabel*>("label_DeviceIcon"));
    // isHidden() asks for the label's own flag, so the answer doesn't depend on whether the row
    // around it is on screen.
    s.bFriend = !row->findChild<QLabel*>("label_friend")->isHidden();
    s.bValid = row->IsValid();
    s.bHaveChild = row->HasChild();
    s.dragList = row->GetDragList();
    s.nStatus = row->GetStatus();
    s.bHidden = item->isHidden();
    s.bHighlight = row->IsHighlighted();
    return s;
}

}  // namespace

// A failed start leaves the flag false, so the next call tries again instead of reporting success.
bool startSession(const std::string& scenarioPath, std::string* error)
{
    if (g_started)
        return true;
    g_started = devicestest::startSession(scenarioPath, error);
    return g_started;
}

// Runs one whole refresh with a controller of its own and waits for it. Each failure returns
// before g_last is written, so a half-finished list is never kept for listOf().
QVector<DeviceTree_t> refreshed(const devicestest::Account& account, const IotRefreshTiming& timing)
{
    if (g_signedIn != &account) {
        std::string error;
        if (!devicestest::signIn(account, &error)) {
            ADD_FAILURE() << error;
            return {};
        }
        // Set only after a successful sign-in, so a failed one is repeated by the next call.
        g_signedIn = &account;
    }
    IotModel::getInstance()->ClearAccount();
    BL_IotManage bl(ParvexMgr::getInstance()->getClient(), timing);
    // The spy is attached before the refresh starts, so an early announcement can't be missed.
    QSignalSpy announced(&bl, &BL_IotManage::sig_UpdateDeviceList);
    bl.UpdateDeviceList();
    // The longest regular refresh plus 30 s of slack: with kTiming 20 * 250 + 600 + 30000 = 35600
    // ms.
    if (!announced.wait(timing.nPollMs * timing.nMaxTicks + timing.nAnnounceDelayMs + 30000)) {
        ADD_FAILURE() << "no device list for " << account.account;
        return {};
    }
    // The controller goes with this function: the answers asked for at the end of the
    // refresh (hidden channels, permissions) land in the model before it does.
    if (!devicestest::waitUntilAnswered(bl)) {
        ADD_FAILURE() << "the refresh's queries for " << account.account << " were not answered";
        return {};
    }
    g_last.account = &account;
    // Read after the last answers have landed, since the generation has to belong to the list that
    // is converted on the next line.
    g_last.nGeneration = IotModel::getInstance()->ListGeneration();
    g_last.list = MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList());
    return g_last.list;
}

// The returned vector shares its data with g_last until it is written to; Qt then detaches it, so
// callers may edit their list without spoiling the kept one.
QVector<DeviceTree_t> listOf(const devicestest::Account& account)
{
    if (g_last.account == &account && g_last.nGeneration == IotModel::getInstance()->ListGeneration())
        return g_last.list;
    return refreshed(account);
}

// Two rows are equal when their texts are. A field added to RowState has to be added to toString()
// too, or differences in it go unnoticed.
bool RowState::operator==(const RowState& o) const
{
    return toString() == o.toString();
}

// The first arg() call fills %1 to %9 in one go, and the later ones take the lowest numbers still
// left, so their order matters. A hidden channel read without its widget gives: two blanks, nvr-c3
// "" [, ] drag() status 1 hidden.
QString RowState::toString() const
{
    return QString("%1%2 \"%3\" [%4%5, %6%7%8%9] drag(%10) status %11%12%13%14")
        .arg(QString(nDepth * 2, ' '), sIotId, sName, sStateText, bOnlineLook ? "" : " look-off", sIcon,
             bFriend ? ", friend" : "", bValid ? "" : ", invalid", bHaveChild ? ", folds" : "")
        .arg(dragList.join(','))
        .arg(nStatus)
        .arg(bHidden ? " hidden" : "", bExpanded ? " open" : "", bHighlight ? " lit" : "");
}

// Pairs rows by index, not by id: one row missing near the top marks the rows after it as well.
// With 3 actual and 2 expected rows, the third is set against "(none)".
QString describeDifference(const QVector<RowState>& actual, const QVector<RowState>& expected)
{
    QString out;
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const QString a = i < actual.size() ? actual[i].toString() : "(none)";
        const QString e = i < expected.size() ? expected[i].toString() : "(none)";
        out += (a == e ? "   " : "!! ") + a + (a == e ? "" : "\n   expected: " + e) + "\n";
    }
    return out;
}

// The layout makes panel and page children of the window, which therefore owns them; m_panel and
// m_page are plain pointers that die with it.
TreeRig::TreeRig() : m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName("rigWindow");
    m_window->resize(900, 640);
    auto* layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(18);
    m_panel = new UI_Equipment;
    m_panel->setFixedWidth(208);  // as the main window holds it
    m_page = new QWidget;
    m_page->setObjectName("page");
    layout->addWidget(m_panel);
    layout->addWidget(m_page, 1);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        ADD_FAILURE() << "the rig's window was not shown";
}

TreeRig::~TreeRig()
{
    // The controller goes first, while the panel it is connected to still exists. Row widgets
    // given to deleteLater() are then deleted here, not during a later test.
    m_controller.reset();
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTreeWidget& TreeRig::tree() const
{
    return treeOf(*m_panel);
}

QTreeWidget& treeOf(UI_Equipment& panel)
{
    return *panel.findChild<QTreeWidget*>("treeWidget");
}

// Looks two levels deep, devices and their channels, by the id kept under Qt::UserRole. A device
// is checked before its own channels, and a duplicate id gives the first match.
QTreeWidgetItem* itemOf(UI_Equipment& panel, const QString& sIotId)
{
    QTreeWidget& t = treeOf(panel);
    for (int i = 0; i < t.topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = t.topLevelItem(i);
        if (top->data(0, Qt::UserRole).toString() == sIotId)
            return top;
        for (int c = 0; c < top->childCount(); ++c) {
            if (top->child(c)->data(0, Qt::UserRole).toString() == sIotId)
                return top->child(c);
        }
    }
    ADD_FAILURE() << "no row for " << sIotId.toStdString();
    return nullptr;
}

QTreeWidgetItem* TreeRig::item(const QString& sIotId) const
{
    return itemOf(*m_panel, sIotId);
}

// Const for the rig only: it unfolds the row's recorder and scrolls the tree, and neither is
// undone.
UI_DeviceTreeLabel* TreeRig::row(const QString& sIotId) const
{
    return revealRow(*m_panel, sIotId);
}

QStringList rowIdsOf(UI_Equipment& panel)
{
    QStringList ids;
    QTreeWidget& t = treeOf(panel);
    for (int i = 0; i < t.topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = t.topLevelItem(i);
        ids << top->data(0, Qt::UserRole).toString();
        for (int c = 0; c < top->childCount(); ++c)
            ids << "  " + top->child(c)->data(0, Qt::UserRole).toString();
    }
    return ids;
}

QStringList TreeRig::rowIds() const
{
    return rowIdsOf(*m_panel);
}

QVector<RowState> rowsOf(UI_Equipment& panel)
{
    // A row widget is made when its row first comes into view: bring each one into view,
    // then put the folds and the scroll back.
    QTreeWidget& t = treeOf(panel);
    // Taken before anything unfolds, as unfolding and scrollToItem() both move the bar.
    const int scroll = t.verticalScrollBar()->value();
    QVector<bool> expanded;
    for (int i = 0; i < t.topLevelItemCount(); ++i) {
        expanded << t.topLevelItem(i)->isExpanded();
        t.topLevelItem(i)->setExpanded(true);
    }
    // Hidden items can't be scrolled into view and may have no widget. A channel under a hidden
    // recorder takes this path too, but bHidden still reports the channel's own flag.
    const auto read = [&](QTreeWidgetItem* item, int nDepth, bool bParentHidden) {
        if (item->isHidden() || bParentHidden) {
            RowState s;  // not in view: only what the tree knows
            s.nDepth = nDepth;
            s.sIotId = item->data(0, Qt::UserRole).toString();
            s.bHidden = item->isHidden();
            return s;
        }
        t.scrollToItem(item);
        // Lets the tree lay out and make the row widget before stateOf() asks for it.
        QCoreApplication::processEvents();
        return stateOf(item, nDepth);
    };
    QVector<RowState> out;
    for (int i = 0; i < t.topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = t.topLevelItem(i);
        out << read(top, 0, false);
        // The row was read while unfolded for the reading, so the fold state noted at the start
        // replaces what was seen.
        out.last().bExpanded = expanded[i];
        for (int c = 0; c < top->childCount(); ++c)
            out << read(top->child(c), 1, top->isHidden());
    }
    for (int i = 0; i < t.topLevelItemCount(); ++i)
        t.topLevelItem(i)->setExpanded(expanded[i]);
    // Only after the folds are back: the bar's range depends on them, and a value outside the
    // range would be clamped.
    t.verticalScrollBar()->setValue(scroll);
    QCoreApplication::processEvents();
    return out;
}

QVector<RowState> TreeRig::rows() const
{
    return rowsOf(*m_panel);
}

// Counts row widgets that are direct children of the viewport, where Qt puts item widgets. Pending
// deletions are carried out first, or rows already given up would still count; "measuringRow"
// belongs to no device and is left out.
int TreeRig::rowWidgetsAlive() const
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int alive = 0;
    for (const UI_DeviceTreeLabel* row :
         tree().viewport()->findChildren<UI_DeviceTreeLabel*>(QString(), Qt::FindDirectChildrenOnly))
        alive += row->objectName() == "measuringRow" ? 0 : 1;
    return alive;
}

// Returns null when there is no such item. A row that isn't visible is reported as a failure but
// still returned, so the result may be null or hidden.
UI_DeviceTreeLabel* revealRow(UI_Equipment& panel, const QString& sIotId)
{
    QTreeWidgetItem* i = itemOf(panel, sIotId);
    if (!i)
        return nullptr;
    if (i->parent())
        i->parent()->setExpanded(true);
    treeOf(panel).scrollToItem(i);
    QCoreApplication::processEvents();
    auto* r = qobject_cast<UI_DeviceTreeLabel*>(treeOf(panel).itemWidget(i, 0));
    if (!r || !r->isVisible())
        ADD_FAILURE() << "the row of " << sIotId.toStdString() << " is not on screen";
    return r;
}

UI_DeviceTreeLabel* TreeRig::reveal(const QString& sIotId)
{
    return revealRow(*m_panel, sIotId);
}

// The panel is the context object of these connections, so Qt drops them when it is destroyed and
// the captured pointer is not used afterwards.
BL_IotManage& TreeRig::controller(const IotRefreshTiming& timing)
{
    if (!m_controller) {
        m_controller = std::make_unique<BL_IotManage>(ParvexMgr::getInstance()->getClient(), timing);
        BL_IotManage* bl = m_controller.get();
        UI_Equipment* p = m_panel;
        // Queued, so a spy sees the signal before the tree has changed: wait for the rows as well.
        // The model is read when the call is delivered, not when the signal is sent.
        QObject::connect(bl, &BL_IotManage::sig_UpdateDeviceList, p,
                         [p] { p->UpdateDeviceTree(MakeDeviceTreeList(IotModel::getInstance()->GetDeviceList())); },
                         Qt::QueuedConnection);
        QObject::connect(bl, &BL_IotManage::sig_UpdateIotStatus, p,
                         [p](QString sIotId, int nStatus, qlonglong) { p->UpdateIotStatus(sIotId, nStatus); },
                         Qt::QueuedConnection);
        QObject::connect(bl, &BL_IotManage::sig_IotPermissionChanged, p, &UI_Equipment::UpdateIotPermission,
                         Qt::QueuedConnection);
        QObject::connect(p, &UI_Equipment::sig_Refresh, bl, &BL_IotManage::UpdateDeviceList);
    }
    return *m_controller;
}

}  // namespace treetest
