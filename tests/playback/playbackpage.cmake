# The playback page and its parts: the tip page, the overlay and the no-recording
# explanation as real widgets; the playback windows and the page with real video views
# under a virtual X server, over the device model of a real refresh of the playback
# account of the test cloud; and their screens in the gallery.
ombrel_add_gtest(NAME playback_tips_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackTipsTest.cpp
  LIBS ombrel_ui_playback UI
  LABELS playback)

add_library(playback_page_support STATIC ${CMAKE_CURRENT_LIST_DIR}/PlaybackSession.cpp)
target_include_directories(playback_page_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(playback_page_support PRIVATE
  PLAYBACK_SCENARIO="${CMAKE_SOURCE_DIR}/tests/cloud/scenarios/playback.json")
target_link_libraries(playback_page_support PUBLIC devicemanage_test_support ombrel_devicemodel ombrel_ui_playback)

ombrel_add_gtest(NAME playback_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackWindowsTest.cpp
  LIBS ombrel_ui_playback playback_page_support ombrel_logcapture
  LABELS playback
  UI XVFB CLOUD)

# Positions, their daylight shift and offline times must not follow the computer's zone.
ombrel_add_gtest(NAME playback_page_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackPageTest.cpp
  LIBS ombrel_ui_playback playback_page_support ombrel_logcapture
  LABELS playback
  UI XVFB CLOUD)
ombrel_test_in_zones(playback_page_test UTC America/New_York Australia/Sydney)

ombrel_add_gallery_screens(SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackPageScreens.cpp
  LIBS ombrel_ui_playback ombrel_ui_main playback_page_support PkgConfig::GLOG)
