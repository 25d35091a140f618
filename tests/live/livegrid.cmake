# The grid of 25 live windows offscreen against the real device model, video views and
# remembered-layout file: layouts, stream types, drops, focus and swap, maximise, the
# remembered layout, stop and refresh. LiveGridKit is its shared set-up and reading.
add_library(live_gridkit STATIC LiveGridKit.cpp LiveGridKit.h)
target_link_libraries(live_gridkit PUBLIC ombrel_ui_live Qt5::Widgets)
target_include_directories(live_gridkit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

ombrel_add_gtest(NAME live_grid_test SOURCES LiveGridTest.cpp
  LIBS live_gridkit ombrel_ui_live ombrel_logcapture UI LABELS live)
# The grid with 25 windows playing for real under a virtual X server: every layout moving,
# no cell black after a split change, a swap or a maximise.
ombrel_add_gtest(NAME live_grid_play_test SOURCES LiveGridPlayTest.cpp
  LIBS live_relay liveplay_testsupport UI XVFB CLOUD LABELS live)
