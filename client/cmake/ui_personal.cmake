# ui_personal: the personal centre of the main window, its dialogs (settings with the
# language confirmation, about, no new version, logout) and the user-information editor
# that the top bar owns. Every form, header and source of the folder belongs to it. Like
# every UI area it links no controller: the popup and the editor emit requests that the
# main window relays; the version check and the logout request wait for the account
# server's request manager, as the design has them do.
set(UI_PERSONAL_DIR ${OMBREL_CLIENT_SRC}/UI/MainWindow/PersonalCenter)
file(GLOB ui_personal_sources CONFIGURE_DEPENDS
  ${UI_PERSONAL_DIR}/*.cpp ${UI_PERSONAL_DIR}/*.h ${UI_PERSONAL_DIR}/*.ui)
add_library(ombrel_ui_personal STATIC ${ui_personal_sources})
set_target_properties(ombrel_ui_personal PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_personal PUBLIC ${OMBREL_CLIENT_SRC})
# The login area for the upgrade notice, which the popup keeps an instance of.
target_link_libraries(ombrel_ui_personal
  PUBLIC Qt5::Widgets ombrel_look ombrel_shell ombrel_account ombrel_ui_login ombrel_osapi
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_personal)
