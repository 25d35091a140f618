# ui_message: the alarm-message page with its tiles, pop-ups and message detail, and the
# widgets it shares with other pages, such as the page switcher UI_PageWidget. Every form, header and source of the folder belongs to
# it, so a new widget joins by being added to the folder. Like every UI area it links no
# controller: its widgets read the models and emit requests that the main window relays.
set(UI_MESSAGE_DIR ${OMBREL_CLIENT_SRC}/UI/MainWindow/DisplayWidget/Message)
file(GLOB ui_message_sources CONFIGURE_DEPENDS
  ${UI_MESSAGE_DIR}/*.cpp ${UI_MESSAGE_DIR}/*.h ${UI_MESSAGE_DIR}/*.ui)
add_library(ombrel_ui_message STATIC ${ui_message_sources})
set_target_properties(ombrel_ui_message PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_message PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_ui_message
  PUBLIC Qt5::Widgets ombrel_look ombrel_pictures ombrel_eventmodel ombrel_devicemodel ombrel_media
         ombrel_ui_playback
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_message)
