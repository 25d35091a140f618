# The playback page in the real main window, over the device model of a real refresh of the
# playback account of the test cloud, under a virtual X server for its video views.
ombrel_add_gtest(NAME main_playback_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackWindowTest.cpp
  LIBS ombrel_main_testsupport playback_page_support ombrel_logcapture UI CLOUD XVFB LABELS main playback)
