# ui_devicemanage: the device-management page with its device cards, the reboot
# confirmation and the reboot progress. Every form, header and source of the folder
# belongs to it. Like every UI area it links no controller: its widgets read the device
# model and emit requests that the main window relays.
set(UI_DEVICEMANAGE_DIR ${OMBREL_CLIENT_SRC}/UI/MainWindow/DisplayWidget/DeviceManage)
file(GLOB ui_devicemanage_sources CONFIGURE_DEPENDS
  ${UI_DEVICEMANAGE_DIR}/*.cpp ${UI_DEVICEMANAGE_DIR}/*.h ${UI_DEVICEMANAGE_DIR}/*.ui)
add_library(ombrel_ui_devicemanage STATIC ${ui_devicemanage_sources})
set_target_properties(ombrel_ui_devicemanage PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_devicemanage PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_ui_devicemanage
  PUBLIC Qt5::Widgets ombrel_look ombrel_devicemodel ombrel_ui_message
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_devicemanage)
