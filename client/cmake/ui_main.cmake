# ui_main: the main window UI_MainDlg with its top bar UI_MenuBar, the forced-logout
# notice UI_ForceLogout, and the share of the window that each page, the device tree and
# the personal centre bring (src/UI/MainWindow/Shares/). It links no controller: the
# window reaches the controllers only through its signals, which the composition root
# connects.
set(UI_MAIN_DIR ${OMBREL_CLIENT_SRC}/UI/MainWindow)
add_library(ombrel_ui_main STATIC
  ${UI_MAIN_DIR}/UI_MainDlg.h
  ${UI_MAIN_DIR}/UI_MainDlg.cpp
  ${UI_MAIN_DIR}/UI_MenuBar.h
  ${UI_MAIN_DIR}/UI_MenuBar.cpp
  ${UI_MAIN_DIR}/UI_MenuBar.ui
  ${UI_MAIN_DIR}/UI_MenuBarUserInfo.cpp
  ${UI_MAIN_DIR}/UI_ForceLogout.h
  ${UI_MAIN_DIR}/UI_ForceLogout.cpp
  ${UI_MAIN_DIR}/UI_ForceLogout.ui
  ${UI_MAIN_DIR}/Shares/MainDlgTreeShare.h
  ${UI_MAIN_DIR}/Shares/MainDlgTreeShare.cpp
  ${UI_MAIN_DIR}/Shares/MainDlgLiveShare.h
  ${UI_MAIN_DIR}/Shares/MainDlgLiveShare.cpp
  ${UI_MAIN_DIR}/Shares/MainDlgPlaybackShare.h
  ${UI_MAIN_DIR}/Shares/MainDlgPlaybackShare.cpp
  ${UI_MAIN_DIR}/Shares/MainDlgMessageShare.h
  ${UI_MAIN_DIR}/Shares/MainDlgMessageShare.cpp
  ${UI_MAIN_DIR}/Shares/MainDlgDeviceManageShare.h
  ${UI_MAIN_DIR}/Shares/MainDlgDeviceManageShare.cpp
  ${UI_MAIN_DIR}/Shares/MainDlgPersonalShare.h
  ${UI_MAIN_DIR}/Shares/MainDlgPersonalShare.cpp
  ${OMBREL_CLIENT_SRC}/Common/DisplayWidgetStyle.h)
set_target_properties(ombrel_ui_main PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_main PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_ui_main
  PUBLIC Qt5::Widgets ombrel_look ombrel_shell ombrel_devicemodel ombrel_account ombrel_wiring ombrel_ui_devicetree
    ombrel_ui_personal
    ombrel_ui_devicemanage
    ombrel_ui_live
    ombrel_ui_message
    ombrel_ui_playback
  PRIVATE ombrel_osapi PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_main)
