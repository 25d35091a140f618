# The playback tool bar, its time line, recording calendar and speed chooser, and the day's
# segments, driven as real widgets over seeded device and recording models. The time-line
# and bar programs run under three computer zones: nothing they show may follow it.
ombrel_add_gtest(NAME playback_timeline_test SOURCES TimeLineTest.cpp
  LIBS ombrel_ui_playback ombrel_logcapture UI LABELS playback)
ombrel_test_in_zones(playback_timeline_test UTC America/New_York Australia/Sydney)
ombrel_add_gtest(NAME playback_bar_test SOURCES PlaybackBarTest.cpp
  LIBS ombrel_ui_playback ombrel_logcapture UI LABELS playback)
ombrel_test_in_zones(playback_bar_test UTC America/New_York Australia/Sydney)
ombrel_add_gtest(NAME playback_calendar_test SOURCES CalendarTest.cpp
  LIBS ombrel_ui_playback UI LABELS playback)
# The pop-ups' places and clicks through the window system, under a real X server.
ombrel_add_gtest(NAME playback_popup_test SOURCES PopupToggleTest.cpp
  LIBS ombrel_ui_playback UI XVFB LABELS playback)

ombrel_add_gallery_screens(SOURCES PlaybackScreens.cpp LIBS ombrel_ui_playback)
