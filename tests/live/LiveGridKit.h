#pragma once

// Shared by the live grid's tests: the device model they run against, the cells each
// layout should give, a log of the grid's signals, and the remembered-layout file as the
// grid wrote it. GUI thread.

#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "Common/RememberPlayConfig.h"

class UI_Live;
class UI_SplitDisplay;

namespace gridkit {

using Signals = std::vector<std::string>;

// The devices of the model: 30 online pattern cameras "grid01".."grid30", one offline
// (status time 1700000000000), one with its lens shuttered, and a recorder with two
// channels of which the second is withheld from the account.
QString camera(int n);
extern const QString kOffline;
extern const QString kMasked;
extern const QString kRecorder;
extern const QString kVisibleChannel;  // channel 1
extern const QString kHiddenChannel;   // channel 2
// Makes the process-wide IotModel hold exactly those devices (and `extra` online
// cameras); shutter states are set as described.
void fillDeviceModel(const QStringList& extra = {});

// Every signal of the grid as a line, in the order sent ("-" for an empty id).
class SignalLog {
public:
    explicit SignalLog(UI_SplitDisplay& grid);
    Signals take();

private:
    Signals m_lines;
};
Signals without(const Signals& lines, const std::string& line);

// ResolutionType of a grid position by the layout table.
int typeAt(int count, int position);
// The cells of a layout's positions for a grid of that size, as the layout table puts
// them on its field of k x k cells.
std::vector<QRect> expectedCells(int count, const QSize& size);
bool near(const QRect& a, const QRect& b, int tolerance);
std::string describe(const QRect& r);
// The windows' rectangles cover `area` exactly, none overlapping.
bool tiles(const QList<UI_Live*>& windows, const QRect& area);
// Geometry and visibility of all 25 windows, by window index.
std::vector<QRect> geometries(const UI_SplitDisplay& grid);
// Lets the grid's new layouts take effect.
void settle(UI_SplitDisplay& grid);

// Waits for the grid's pending writes of the remembered layout.
void drainSaves();
QByteArray fileBytes();
void writeFile(const QByteArray& bytes);
using Items = std::vector<std::pair<int, QString>>;
Items remembered(const RememberPlayInfo_t& info);
// (window index, bound device) per grid position.
Items inGridOrder(const UI_SplitDisplay& grid);
QString rememberedIot(const RememberPlayInfo_t& info, int windowIndex);

// The state page of a window.
bool tipsShown(const UI_Live& live);
int tipsPage(const UI_Live& live);
QString tipsText(const UI_Live& live);

}  // namespace gridkit
