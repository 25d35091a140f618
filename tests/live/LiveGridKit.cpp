/*
 * Fills the device model, records a grid's signals as text lines and works out, apart from the
 * grid's own code, where a layout's cells and stream types should be. A test calls fillDeviceModel
 * first, builds a grid, puts a SignalLog on it and then compares take(), geometries() and
 * inGridOrder() with what it expects. The grid lays out and saves later than the call that changed
 * it, so settle() has to come before geometry is read and drainSaves() before the file is. The
 * model, the thread pool and the remembered file belong to the whole process and carry over from
 * one grid to the next.
 */
#include "LiveGridKit.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QSaveFile>
#include <QStackedWidget>
#include <QThreadPool>

#include "Common/AppPaths.h"
#include "Common/IotModel.h"
#include "UI/MainWindow/DisplayWidget/live/UI_Live.h"
#include "UI/MainWindow/DisplayWidget/live/UI_LiveTips.h"
#include "UI/MainWindow/DisplayWidget/live/UI_SplitDisplay.h"

namespace gridkit {

const QString kOffline = QStringLiteral("gridOffline");
const QString kMasked = QStringLiteral("gridMasked");
const QString kRecorder = QStringLiteral("gridNvr");
const QString kVisibleChannel = QStringLiteral("gridNvrCh1");
const QString kHiddenChannel = QStringLiteral("gridNvrCh2");

// Pads to two digits, so camera(3) is "grid03". Numbers start at 1 while window indexes start at
// 0, which is why the tests bind camera(i + 1) to window i.
QString camera(int n)
{
    return QStringLiteral("grid%1").arg(n, 2, 10, QLatin1Char('0'));
}

namespace {

// The default status 1 stands for online here; fillDeviceModel passes 3 for the offline device.
Iot_DeviceInfo device(const QString& sIotId, int nStatus = 1)
{
    Iot_DeviceInfo info;
    info.sIotId = sIotId;
    info.sCategoryKey = QStringLiteral("Camera");
    info.nStatus = nStatus;
    return info;
}

}  // namespace

// Clears the list first, so a second call replaces the devices of the first. That is how a test
// makes the `extra` cameras disappear.
void fillDeviceModel(const QStringList& extra)
{
    IotModel* model = IotModel::getInstance();
    model->ClearDeviceList();
    for (int n = 1; n <= 30; ++n)
        model->AddDevice(device(camera(n)));
    for (const QString& sIotId : extra)
        model->AddDevice(device(sIotId));
    Iot_DeviceInfo offline = device(kOffline, 3);
    offline.nStatusTime = 1700000000000LL;
    model->AddDevice(offline);
    model->AddDevice(device(kMasked));
    Iot_DeviceInfo recorder = device(kRecorder);
    recorder.sCategoryKey = QStringLiteral("NVR");
    // The channels are attached before the recorder is handed to the model, so the model receives
    // it complete. Channel 2 is the one with bHide set.
    for (int channel : {1, 2}) {
        Iot_DeviceInfo sub = device(channel == 1 ? kVisibleChannel : kHiddenChannel);
        sub.sParentIotId = kRecorder;
        sub.nChannelNum = channel;
        sub.bHide = channel == 2;
        recorder.vecSubDev.append(sub);
    }
    model->AddDevice(recorder);
    // The state is written for the plain cameras too, so that a mask set on one of them by an
    // earlier test does not carry over.
    for (int n = 1; n <= 30; ++n)
        model->SetOneClickMasking(camera(n), 0);
    model->SetOneClickMasking(kMasked, 1);
}

// ---- signals --------------------------------------------------------------------------

namespace {

// Keeps an empty id visible in a line: a cleared tool bar reads "toolbar -" and cannot be mistaken
// for a cut-off line.
std::string text(const QString& s)
{
    return s.isEmpty() ? std::string("-") : s.toStdString();
}

}  // namespace

SignalLog::SignalLog(UI_SplitDisplay& grid)
{
    // Each connection below holds its own copy of this lambda, and the copies all append to the
    // same m_lines. Grid and log live on one thread, so the slots run during the emit and the
    // lines keep the order of the signals.
    const auto add = [this](std::string line) { m_lines.push_back(std::move(line)); };
    // The signal's bool is left out of the line, so a test cannot tell its two values apart.
    QObject::connect(&grid, &UI_SplitDisplay::sig_FocusChange, &grid,
                     [add](const QString& id, bool) { add("focuschange " + text(id)); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_UpdateBtnState, &grid,
                     [add](const QString& id) { add("toolbar " + text(id)); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_UpdateResolution, &grid, [add](const QString& id, int type) {
        add("resolution " + text(id) + " " + std::to_string(type));
    });
    QObject::connect(&grid, &UI_SplitDisplay::sig_LiveStartPlay, &grid, [add](int i, const QString& id, int type) {
        add("start " + std::to_string(i) + " " + text(id) + " " + std::to_string(type));
    });
    QObject::connect(&grid, &UI_SplitDisplay::sig_LiveStopPlay, &grid, [add](int i) { add("stop " + std::to_string(i)); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_AlreadyExistLive, &grid, [add] { add("already"); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_PlayOverSplit, &grid, [add] { add("oversplit"); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_InterruptRecord, &grid, [add] { add("interrupt"); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_SelLiveView, &grid,
                     [add](const QString& id) { add("select " + text(id)); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_GetSingleIotInfo, &grid,
                     [add](const QString& id) { add("info " + text(id)); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_SendLiveFocusIot, &grid,
                     [add](const QString& id) { add("focusiot " + text(id)); });
    QObject::connect(&grid, &UI_SplitDisplay::sig_ContinuePlayBtn, &grid,
                     [add](int count) { add("continue " + std::to_string(count)); });
}

// Swapping leaves the log empty: a call returns what was sent since the previous call, and a
// result thrown away serves as a reset.
Signals SignalLog::take()
{
    Signals out;
    out.swap(m_lines);
    return out;
}

// Removes each line equal to the whole of `line`, not those that merely begin with it: without
// "toolbar -" a "toolbar grid03" is still there.
Signals without(const Signals& lines, const std::string& line)
{
    Signals out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), [&](const std::string& l) { return l != line; });
    return out;
}

// ---- layouts --------------------------------------------------------------------------

int typeAt(int count, int position)
{
    // Type 0 goes to the big cell at position 0 of 6, 8 and 13, to the single cell of 1 and to all
    // four cells of 4. The even layouts 9, 16 and 25 are type 1 throughout.
    switch (count) {
    case 1:
    case 6:
    case 8:
    case 13:
        return position == 0 ? 0 : 1;
    case 4:
        return 0;
    default:
        return 1;
    }
}

std::vector<QRect> expectedCells(int count, const QSize& size)
{
    struct Field {
        // Side of the square field; a cell of 2 x 2 units on a field of 3 takes two thirds of the
        // width and of the height.
        int k;
        std::vector<QRect> cells;  // in field units
    };
    // Equal cells row by row: with k = 3, position 5 lands in column 2 of row 1.
    const auto uniform = [](int k) {
        Field field{k, {}};
        for (int i = 0; i < k * k; ++i)
            field.cells.push_back(QRect(i % k, i / k, 1, 1));
        return field;
    };
    Field field;
    switch (count) {
    case 1:
    case 4:
    case 9:
    case 16:
    case 25:
        field = uniform(count == 1 ? 1 : count == 4 ? 2 : count == 9 ? 3 : count == 16 ? 4 : 5);
        break;
    case 6:
        // The big cell comes first, then the right edge downwards, then the rest of the bottom row
        // from the left. The order matters, as the index in this list is the grid position.
        field = {3, {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}}};
        break;
    case 8:
        field = {4,
                 {{0, 0, 3, 3}, {3, 0, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1}, {2, 3, 1, 1},
                  {3, 3, 1, 1}}};
        break;
    case 13:
        // The big cell sits in the middle of a ring. The ring is numbered top row, bottom row,
        // then the two inner cells of the left side and the two of the right side.
        field = {4,
                 {{1, 1, 2, 2}, {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}, {0, 3, 1, 1}, {1, 3, 1, 1},
                  {2, 3, 1, 1}, {3, 3, 1, 1}, {0, 1, 1, 1}, {0, 2, 1, 1}, {3, 1, 1, 1}, {3, 2, 1, 1}}};
        break;
    default:
        // An unknown count gives no cells, which a caller notices by comparing the size with the
        // count.
        return {};
    }
    std::vector<QRect> out;
    // Edges are rounded down, and a width is the difference of two edges, so neighbours meet
    // without a gap. For 1337 pixels on a field of 3 the edges are 0, 445, 891 and 1337, giving
    // widths 445, 446 and 446.
    const auto at = [&](int units, int total) { return units * total / field.k; };
    for (const QRect& c : field.cells) {
        const int x = at(c.x(), size.width()), y = at(c.y(), size.height());
        out.push_back(QRect(x, y, at(c.x() + c.width(), size.width()) - x, at(c.y() + c.height(), size.height()) - y));
    }
    return out;
}

// Compares the four edges, not position and size, so a rounding difference counts once per edge.
// Tolerance 0 demands equal rectangles.
bool near(const QRect& a, const QRect& b, int tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

std::string describe(const QRect& r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + ")";
}

// Rectangles that lie inside the area, do not overlap and add up to its size must cover it. Both
// sides have to use the parent's coordinates, as geometry() does; rectangles that only touch do
// not intersect. The sums are 64-bit so that large areas do not overflow.
bool tiles(const QList<UI_Live*>& windows, const QRect& area)
{
    qint64 covered = 0;
    for (int i = 0; i < windows.size(); ++i) {
        const QRect r = windows[i]->geometry();
        if (!area.contains(r))
            return false;
        covered += static_cast<qint64>(r.width()) * r.height();
        for (int j = i + 1; j < windows.size(); ++j)
            if (r.intersects(windows[j]->geometry()))
                return false;
    }
    return covered == static_cast<qint64>(area.width()) * area.height();
}

// A hidden window gives a null rectangle, so comparing two results also catches a window that was
// shown or hidden in between.
std::vector<QRect> geometries(const UI_SplitDisplay& grid)
{
    std::vector<QRect> out;
    for (int i = 0; i < UI_SplitDisplay::kLiveCount; ++i) {
        const UI_Live* live = grid.liveAt(i);
        out.push_back(live->isHidden() ? QRect() : live->geometry());
    }
    return out;
}

void settle(UI_SplitDisplay& grid)
{
    // Delivers the waiting layout requests first, then makes the layout apply itself, and last
    // handles the events, such as resizes and paints, that this caused.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (grid.layout())
        grid.layout()->activate();
    QCoreApplication::processEvents();
}

// ---- the remembered layout ------------------------------------------------------------

void drainSaves()
{
    // Waits for the whole global thread pool with no time limit, so it also sits out tasks that
    // have nothing to do with saving.
    QThreadPool::globalInstance()->waitForDone();
}

// A missing file and an empty one both give an empty array.
QByteArray fileBytes()
{
    QFile file(RememberPlayConfig::FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QByteArray& bytes)
{
    // QSaveFile does not create directories, so the path is made first. The bytes replace the old
    // file at commit(), so a reader does not meet a half-written one.
    QDir().mkpath(QFileInfo(RememberPlayConfig::FilePath()).path());
    QSaveFile file(RememberPlayConfig::FilePath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

// Keeps the order of the file's list, so the result can be compared directly with inGridOrder().
Items remembered(const RememberPlayInfo_t& info)
{
    Items out;
    for (const RememberPlayItem_t& item : info.list)
        out.emplace_back(item.index, item.iot);
    return out;
}

Items inGridOrder(const UI_SplitDisplay& grid)
{
    Items out;
    for (const UI_Live* live : grid.liveList())
        out.emplace_back(live->getIndex(), live->getLastIotId());
    return out;
}

// The fallback text tells a window absent from the list from one that is listed without a device,
// which gives an empty string.
QString rememberedIot(const RememberPlayInfo_t& info, int windowIndex)
{
    for (const RememberPlayItem_t& item : info.list)
        if (item.index == windowIndex)
            return item.iot;
    return QStringLiteral("(no item)");
}

// ---- state pages ----------------------------------------------------------------------

bool tipsShown(const UI_Live& live)
{
    // isHidden() looks at the page's own flag, so the page counts as shown even while its window
    // is hidden by the layout.
    const auto* tips = live.findChild<UI_LiveTips*>();
    return tips && !tips->isHidden();
}

int tipsPage(const UI_Live& live)
{
    // -1 means the window has no such stack, which no real page index can equal.
    const auto* stack = live.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    return stack ? stack->currentIndex() : -1;
}

QString tipsText(const UI_Live& live)
{
    const auto* label = live.findChild<QLabel*>(QStringLiteral("label_Tips"));
    return label ? label->text() : QString();
}

}  // namespace gridkit
