# ui_playback: the playback page with its tool bar, time line, recording calendar and speed
# chooser. Every form, header and source of the folder belongs to it, so a new widget joins
# by being added to the folder. Like every UI area it links no controller: its widgets read
# the device and recording models and emit requests that the main window relays.
set(UI_PLAYBACK_DIR ${OMBREL_CLIENT_SRC}/UI/MainWindow/DisplayWidget/Playback)
file(GLOB ui_playback_sources CONFIGURE_DEPENDS
  ${UI_PLAYBACK_DIR}/*.cpp ${UI_PLAYBACK_DIR}/*.h ${UI_PLAYBACK_DIR}/*.ui)
add_library(ombrel_ui_playback STATIC ${ui_playback_sources})
set_target_properties(ombrel_ui_playback PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_playback PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_ui_playback
  PUBLIC Qt5::Widgets ombrel_look ombrel_shell ombrel_devices ombrel_vodmodel
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_playback)
