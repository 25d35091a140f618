# ui_live: the live view page with everything it shows beside its windows: the PTZ panel,
# the snapshot and recording result, the full-screen hint, the live notices and the
# one-key alarm confirmation. Every form, header and source of the folder belongs to it,
# so a new widget joins by being added to the folder. Like every UI area it links no
# controller: its widgets read the models and emit requests that the main window relays.
# The live windows borrow their video views from the media area and their grid writes the
# remembered layout through it.
set(UI_LIVE_DIR ${OMBREL_CLIENT_SRC}/UI/MainWindow/DisplayWidget/live)
file(GLOB ui_live_sources CONFIGURE_DEPENDS
  ${UI_LIVE_DIR}/*.cpp ${UI_LIVE_DIR}/*.h ${UI_LIVE_DIR}/*.ui)
add_library(ombrel_ui_live STATIC ${ui_live_sources})
set_target_properties(ombrel_ui_live PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_live PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_ui_live
  PUBLIC Qt5::Widgets ombrel_look ombrel_shell ombrel_devicemodel ombrel_media ombrel_osapi
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_live)
