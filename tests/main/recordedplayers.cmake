# The recorded-playback and message-clip controllers in the whole composition, playing the
# test cloud's recordings under a virtual X server as the client runs.
ombrel_add_gtest(NAME main_recorded_players_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordedPlayersTest.cpp
  LIBS ombrel_main_testsupport UI CLOUD XVFB LABELS main playback)
