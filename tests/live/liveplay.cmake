# The live play controller against a private test cloud with real zymedia (scripted
# players and intercoms only where a real one cannot produce the case).
add_library(liveplay_testsupport STATIC ${CMAKE_CURRENT_LIST_DIR}/LiveTestSupport.cpp)
target_include_directories(liveplay_testsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(liveplay_testsupport PUBLIC ombrel_liveplay ombrel_mediasupport ombrel_qttestsupport
  ombrel_logcapture sdk_channel_support Harnet Qt5::Test GTest::gtest)

set(liveplay_main ${CMAKE_CURRENT_LIST_DIR}/LiveTestMain.cpp)
foreach(part Reconnect Sets Record Actions Fake)
  string(TOLOWER ${part} name)
  ombrel_add_gtest(NAME live_${name}_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/Live${part}Test.cpp ${liveplay_main}
    LIBS liveplay_testsupport
    LABELS live
    CLOUD)
endforeach()

# The one row that draws: 25 views in a page under a virtual X server.
ombrel_add_gtest(NAME live_draw_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveDrawTest.cpp
  LIBS liveplay_testsupport
  LABELS live
  UI XVFB CLOUD)

# Real time-outs: the open time-out of a stream that never answers, the API client's.
ombrel_add_gtest(NAME live_slow_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LiveSlowTest.cpp ${liveplay_main}
  LIBS liveplay_testsupport
  LABELS live slow
  CLOUD)
