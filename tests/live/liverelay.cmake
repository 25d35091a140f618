# The live page's wiring of windows and grid to the live play controller, for the test,
# gallery and benchmark programs that play for real.
add_library(live_relay STATIC ${CMAKE_CURRENT_LIST_DIR}/LiveRelay.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveRelay.h)
target_include_directories(live_relay PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(live_relay PUBLIC ombrel_ui_live ombrel_liveplay)
