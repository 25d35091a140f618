# Recorded playback: the recording-list model.
ombrel_add_gtest(NAME vodmodel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VodModelTest.cpp
  LIBS ombrel_vodmodel
  LABELS playback)
ombrel_test_in_zones(vodmodel_test UTC America/New_York)
