# One live window offscreen with the real video views and device model: its states and
# signals, reuse from every state, the viewing limit, mouse and keys, its overlays, the
# state page and the recording-duration overlay.
ombrel_add_gtest(NAME live_window_test SOURCES LiveWindowTest.cpp
  LIBS ombrel_ui_live UI LABELS live)

# The window in each of its states and the grid idle in each layout, in the gallery.
ombrel_add_gallery_screens(SOURCES LiveWindowScreens.cpp LIBS ombrel_ui_live)
# One window playing for real under a virtual X server: the live play controller and
# zymedia against the test cloud's solid-colour, refused and once-cut devices.
ombrel_add_gtest(NAME live_window_play_test SOURCES LiveWindowPlayTest.cpp
  LIBS live_relay liveplay_testsupport UI XVFB CLOUD LABELS live)
# Windows and the grid playing the test cloud's pattern cameras, in the gallery.
ombrel_add_gallery_screens(SOURCES LivePlayingScreens.cpp
  LIBS live_relay live_pagekit ombrel_mediasupport ombrel_qttestsupport)
