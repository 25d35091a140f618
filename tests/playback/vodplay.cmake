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
  LIBS ombrel_vodplay events_cloud_support
  LABELS playback
  CLOUD)
ombrel_test_in_zones(vodquery_test UTC America/New_York)

# Message clips against a private test cloud.
ombrel_add_gtest(NAME msgclip_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MsgClipTest.cpp ${CMAKE_CURRENT_LIST_DIR}/VodTestSupport.cpp
  LIBS ombrel_vodplay events_cloud_support
  LABELS playback
  CLOUD)
ombrel_test_in_zones(msgclip_test UTC America/New_York)
