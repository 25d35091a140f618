# ui_devicetree: the device tree panel UI_Equipment with its rows, search box and empty
# placeholder. It reads the device model and links no controller.
set(DEVICETREE_SRC ${OMBREL_CLIENT_SRC}/UI/MainWindow/DeviceTree)
add_library(ombrel_ui_devicetree STATIC
  ${OMBREL_CLIENT_SRC}/Common/DisplayWidgetStyle.h
  ${DEVICETREE_SRC}/UI_Equipment.h
  ${DEVICETREE_SRC}/UI_Equipment.cpp
  ${DEVICETREE_SRC}/UI_Equipment.ui
  ${DEVICETREE_SRC}/DeviceTreeView.h
  ${DEVICETREE_SRC}/DeviceTreeView.cpp
  ${DEVICETREE_SRC}/UI_DeviceTreeLabel.h
  ${DEVICETREE_SRC}/UI_DeviceTreeLabel.cpp
  ${DEVICETREE_SRC}/UI_DeviceTreeLabel.ui
  ${DEVICETREE_SRC}/UI_EquipmentLineEdit.h
  ${DEVICETREE_SRC}/UI_EquipmentLineEdit.cpp
  ${DEVICETREE_SRC}/UI_DeviceTreeEmpty.h
  ${DEVICETREE_SRC}/UI_DeviceTreeEmpty.cpp
  ${DEVICETREE_SRC}/UI_DeviceTreeEmpty.ui)
set_target_properties(ombrel_ui_devicetree PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_devicetree PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_ui_devicetree
  PUBLIC Qt5::Widgets ombrel_look ombrel_devicemodel
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_devicetree)
