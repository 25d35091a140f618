# The playback page in the real main window, over the device model of a real refresh of the
# playback account of the test cloud, under a virtual X server for its video views.
ombrel_add_gtest(NAME main_playback_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackWindowTest.cpp
  LIBS ombrel_main_testsupport playback_page_support ombrel_logcapture UI CLOUD XVFB LABELS main playback)

# The playback page end to end: the composition signs in at the login window and the real
# players draw the cloud's solid-colour recordings (virtual X server with OpenGL, sound on
# the test run's null sink, a private cloud and home); real waits of seconds.
ombrel_add_gtest(NAME playback_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackEndToEndTest.cpp
  LIBS ombrel_main_testsupport playback_page_support ombrel_mediasupport UI CLOUD XVFB LABELS playback xvfb slow)
