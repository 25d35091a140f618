# The live page offscreen with its real grid, tool bar, PTZ panel and notices: wiring, the
# PTZ panel's width, full screen, capabilities, toggles and results; and its screens.
add_library(live_pagekit STATIC LivePageKit.cpp LivePageKit.h)
target_link_libraries(live_pagekit PUBLIC ombrel_ui_live ombrel_uikit Qt5::Widgets)
target_include_directories(live_pagekit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

ombrel_add_gtest(NAME live_page_test SOURCES LivePageTest.cpp
  LIBS live_pagekit ombrel_ui_live ombrel_logcapture UI LABELS live)

ombrel_add_gallery_screens(SOURCES LivePageScreens.cpp LIBS live_pagekit ombrel_ui_live)

# The live page end to end: signed in at the login window of the composition, 25 cameras
# dragged from the tree onto the grid and playing through the test cloud, the tool bar's
# actions and pushed states on them, and the forced sign-out that stops them.
ombrel_add_gtest(NAME live_e2e SOURCES LiveE2ETest.cpp
  LIBS ombrel_main_testsupport liveplay_testsupport UI CLOUD XVFB LABELS live slow)
# Its grabs of the main window with 25 windows playing and of the full-screen page join the
# gallery's live screens.
set_property(TEST live_e2e APPEND PROPERTY ENVIRONMENT "OMBREL_GALLERY_DIR=${CMAKE_BINARY_DIR}/ui-preview")
