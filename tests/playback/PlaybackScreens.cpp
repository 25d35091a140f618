// The playback tool bar in the gallery (playback/): without a device; an SD-card day of both
// kinds of recording with the cursor; paused, recording and ended; the cloud; both speed
// choosers and the calendar with its marks above the bar; the time line on the two
// daylight-saving days, zoomed in to a minute a unit, and on a day without recordings.

#include <memory>

#include <QPushButton>
#include <QRect>

#include "Common/IotModel.h"
#include "Common/VodModel.h"
#include "Gallery.h"
#include "TimeLineKit.h"
#include "UI/MainWindow/DisplayWidget/Playback/CalendarV2.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackBar.h"
#include "UI/MainWindow/DisplayWidget/Playback/UI_PlaybackSpeed.h"
#include "UI/MainWindow/UI_PushButton.h"
#include "UiKit.h"

using namespace timelinekit;

namespace {

const QDate kDay(2024, 5, 1);
const QDate kUsStart(2024, 3, 10);
const QDate kUsEnd(2024, 11, 3);
const QPoint kBarAt(120, 560);
const QSize kBarSize(1171, 110);

// The gallery's own models, so the pictures show the same devices and days whatever the
// process-wide models hold.
IotModel& devices()
{
    static IotModel model({}, {});
    static const bool filled = [] {
        for (const auto& [id, clock] : {std::pair<QString, const Clock*>{"cam", &kChina}, {"cam-us", &kNewYork}}) {
            Iot_DeviceInfo info;
            info.sIotId = id;
            model.AddDevice(info);
            Iot_DeviceProperty prop;
            prop.sTimeZone = clock->sOffset;
            prop.sDSTBeginTime = clock->sDstBegin;
            prop.sDSTEndTime = clock->sDstEnd;
            model.SetDeviceProperty(id, prop);
        }
        return true;
    }();
    Q_UNUSED(filled)
    return model;
}

VodModel& records()
{
    static VodModel model;
    return model;
}

// A day of continuous recording with motion (type 1) now and then.
void fillDay(const QString& id, const Clock& clock, const QDate& day)
{
    records().ClearSDRecords(id);
    records().ClearCloudRecords(id);
    const int spans[][5] = {
        {0, 0, 6, 30, 0},   {7, 10, 11, 45, 0}, {8, 5, 8, 20, 1},   {9, 40, 9, 52, 1},  {13, 0, 18, 20, 0},
        {14, 30, 15, 5, 1}, {16, 12, 16, 18, 1}, {19, 0, 21, 30, 0}, {20, 2, 20, 40, 1}, {22, 10, 23, 59, 0},
    };
    for (const auto& s : spans) {
        const QDateTime begin = at(clock, day, s[0], s[1]);
        const QDateTime end = at(clock, day, s[2], s[3]);
        records().AddSDRecord(id, {begin.toSecsSinceEpoch(), end.toSecsSinceEpoch(), s[4]});
        records().AddCloudRecord(id, {s[4], 0, begin.toUTC().toString(Qt::ISODate), end.toUTC().toString(Qt::ISODate),
                                      QStringLiteral("gallery")});
    }
}

struct Bar {
    std::unique_ptr<UI_PlaybackBar> bar = std::make_unique<UI_PlaybackBar>(nullptr, &devices(), &records());

    explicit Bar(const QDate& day)
    {
        bar->setGeometry(QRect(kBarAt, kBarSize));
        bar->show();
        CalendarV2* calendar = bar->calendar();
        calendar->SetChooseEnabled(false);
        calendar->setSelectedDate(day.addDays(1));
        calendar->SetChooseEnabled(true);
        calendar->setSelectedDate(day);
    }
    UI_PushButton* button(const char* name) { return bar->findChild<UI_PushButton*>(name); }

    // The device's day as the page shows it, playing at the given time of its clock.
    void play(const QString& id, const Clock& clock, const QDate& day, const QTime& time, bool bCloud = false)
    {
        fillDay(id, clock, day);
        if (bCloud) {
            button("pushButton_Cloud")->show();
            button("pushButton_Cloud")->click();
        }
        bar->UpdateBtnStates(id);
        bCloud ? bar->RefreshCloudRecords(id) : bar->RefreshSDRecords(id);
        const QDateTime real(day, time, clock.zone());
        const QDateTime begin = DayLightUtils::GetDstTransitionTime(clock.sDstBegin, day.year(), clock.zone());
        const QDateTime end = DayLightUtils::GetDstTransitionTime(clock.sDstEnd, day.year(), clock.zone());
        const bool bDaylight = DayLightUtils::IsInDstWindow(real, begin, end);
        bar->SetCurVodPosition(real.addSecs(bDaylight ? 3600 : 0), real.toMSecsSinceEpoch());
    }

    QImage shot() { return gallery::shot(*bar); }

    // The bar with its pop-up above it, the pop-up on top as a pop-up stays.
    QImage withPopup(QWidget* popup)
    {
        bar->raise();
        popup->raise();
        uikit::settle(150);
        return uikit::grabScreen(QRect(kBarAt - QPoint(0, 300), kBarSize + QSize(0, 300)));
    }
};

QImage noDevice()
{
    Bar b(kDay);
    return b.shot();
}

QImage sdDay(void (*then)(Bar&))
{
    Bar b(kDay);
    b.play("cam", kChina, kDay, QTime(10, 15, 42));
    if (then)
        then(b);
    return b.shot();
}

QImage cloudDay()
{
    Bar b(kDay);
    b.play("cam", kChina, kDay, QTime(16, 40, 5), true);
    return b.shot();
}

// At 4 x: the speed button shows it, the sound button is off (the controller reports the
// play id muted) and disabled.
QImage cloudDayFast()
{
    Bar b(kDay);
    b.play("cam", kChina, kDay, QTime(16, 40, 5), true);
    emit b.bar->speedChooser()->sig_ChangeSpeed(4);
    b.bar->setMuteStatus("cam", true);
    return b.shot();
}

QImage speedChooser(bool bCloud)
{
    Bar b(kDay);
    b.play("cam", kChina, kDay, QTime(10, 15, 42), bCloud);
    b.button("pushButton_Speed")->click();
    return b.withPopup(b.bar->speedChooser());
}

QImage calendarWithMarks()
{
    const QDate day(2024, 5, 20);  // selected: red, away from the marks
    Bar b(day);
    b.play("cam", kChina, day, QTime(10, 15, 42));
    b.bar->findChild<QPushButton*>("pushButton_DateEdit")->click();
    QString flags(31, QLatin1Char('0'));
    for (int day : {1, 15, 30})
        flags[day - 1] = QLatin1Char('1');
    b.bar->calendar()->SetMonthRecord("cam", "202405", flags, false);
    return b.withPopup(b.bar->calendar());
}

QImage daylightDay(const QDate& day)
{
    Bar b(day);
    b.play("cam-us", kNewYork, day, QTime(14, 20));
    return b.shot();
}

QImage minuteUnits()
{
    Bar b(kDay);
    b.play("cam", kChina, kDay, QTime(8, 10));
    for (int i = 0; i < 4; ++i)
        b.button("pushButton_Increase")->click();
    return b.shot();
}

QImage emptyDay()
{
    Bar b(kDay);
    records().ClearSDRecords("cam");
    b.bar->UpdateBtnStates("cam");
    b.bar->RefreshSDRecords("cam");
    return b.shot();
}

const int registered = gallery::add({
    {"playback", "bar_no_device", noDevice},
    {"playback", "bar_sd_day", [] { return sdDay(nullptr); }},
    {"playback", "bar_paused", [] { return sdDay([](Bar& b) { b.bar->setPauseState(true); }); }},
    {"playback", "bar_recording", [] { return sdDay([](Bar& b) { b.button("pushButton_Record")->click(); }); }},
    {"playback", "bar_ended", [] { return sdDay([](Bar& b) { b.bar->setPlayCompletion("cam"); }); }},
    {"playback", "bar_cloud", cloudDay},
    {"playback", "bar_cloud_4x_sound_off", cloudDayFast},
    {"playback", "speed_chooser_cloud", [] { return speedChooser(true); }},
    {"playback", "speed_chooser_sd", [] { return speedChooser(false); }},
    {"playback", "calendar_marks", calendarWithMarks},
    {"playback", "timeline_daylight_start_day", [] { return daylightDay(kUsStart); }},
    {"playback", "timeline_daylight_end_day", [] { return daylightDay(kUsEnd); }},
    {"playback", "timeline_minute_units", minuteUnits},
    {"playback", "timeline_empty_day", emptyDay},
});

}  // namespace
