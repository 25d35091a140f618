# The playback page's own widgets: the tip page, the overlay and the no-recording
# explanation as real widgets; and their screens in the gallery.
ombrel_add_gtest(NAME playback_tips_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackTipsTest.cpp
  LIBS ombrel_ui_playback UI
  LABELS playback)

ombrel_add_gallery_screens(SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackPageScreens.cpp LIBS ombrel_ui_playback)
