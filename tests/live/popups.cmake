# The live page's PTZ panel and pop-ups, driven as real widgets: the panel and its limit
# notice against the real device model, the result dialog with the folder it opens, the
# full-screen hint, the live notices and the one-key alarm dialog; and their screens.
ombrel_add_gtest(NAME live_ptz_test SOURCES PtzPanelTest.cpp
  LIBS ombrel_ui_live ombrel_logcapture UI LABELS live)
ombrel_add_gtest(NAME live_reminder_test SOURCES LiveReminderTest.cpp
  LIBS ombrel_ui_live ombrel_logcapture UI LABELS live)
ombrel_add_gtest(NAME live_notices_test SOURCES LiveNoticesTest.cpp
  LIBS ombrel_ui_live ombrel_logcapture UI LABELS live)

ombrel_add_gallery_screens(SOURCES PopupScreens.cpp LIBS ombrel_ui_live)
