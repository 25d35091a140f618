# Recorded playback: the recording-list model and the pure rules.
ombrel_add_gtest(NAME vodmodel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VodModelTest.cpp
  LIBS ombrel_vodmodel
  LABELS playback)
ombrel_test_in_zones(vodmodel_test UTC America/New_York)

ombrel_add_gtest(NAME vodrules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VodRulesTest.cpp
  LIBS ombrel_vodplay
  LABELS playback)
ombrel_test_in_zones(vodrules_test UTC America/New_York)

# Recording queries against a private test cloud.
ombrel_add_gtest(NAME vodquery_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VodQueryTest.cpp ${CMAKE_CURRENT_LIST_DIR}/VodTestSupport.cpp
  LIBS ombrel_vodplay events_cloud_support ombrel_mediasupport
  LABELS playback
  CLOUD)
ombrel_test_in_zones(vodquery_test UTC America/New_York)

# Message clips on a real player against a private test cloud with its media.
ombrel_add_gtest(NAME msgclip_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MsgClipTest.cpp ${CMAKE_CURRENT_LIST_DIR}/VodPlayMain.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VodTestSupport.cpp
  LIBS ombrel_vodplay events_cloud_support ombrel_mediasupport
  LABELS playback
  CLOUD)
ombrel_test_in_zones(msgclip_test UTC America/New_York)

# Recorded playback on real players against a private test cloud with its media: the main
# function makes the application object the views need.
set(vodplay_main ${CMAKE_CURRENT_LIST_DIR}/VodPlayMain.cpp ${CMAKE_CURRENT_LIST_DIR}/VodTestSupport.cpp)
ombrel_add_gtest(NAME vodplay_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VodPlayTest.cpp ${vodplay_main}
  LIBS ombrel_vodplay events_cloud_support ombrel_mediasupport
  LABELS playback
  CLOUD)
ombrel_test_in_zones(vodplay_test UTC America/New_York)
ombrel_add_gtest(NAME vodactions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VodActionsTest.cpp ${vodplay_main}
  LIBS ombrel_vodplay events_cloud_support ombrel_mediasupport
  LABELS playback
  CLOUD)
