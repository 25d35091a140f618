# ui_login: the login window with its pages, the region picker, the toast, the input
# fields and its dialogs (verification code, upgrade and server-stop notice, help centre). Pages emit signals; the composition area connects them to the sign-in
# controller, so this library links no controller library.
set(UI_LOGIN_DIR ${OMBREL_CLIENT_SRC}/UI/Login)
add_library(ombrel_ui_login STATIC
  ${UI_LOGIN_DIR}/UI_BeLogging.cpp ${UI_LOGIN_DIR}/UI_BeLogging.h ${UI_LOGIN_DIR}/UI_BeLogging.ui
  ${UI_LOGIN_DIR}/UI_CountryCode.cpp ${UI_LOGIN_DIR}/UI_CountryCode.h ${UI_LOGIN_DIR}/UI_CountryCode.ui
  ${UI_LOGIN_DIR}/UI_CustomerServiceCenter.cpp ${UI_LOGIN_DIR}/UI_CustomerServiceCenter.h
  ${UI_LOGIN_DIR}/UI_CustomerServiceCenter.ui
  ${UI_LOGIN_DIR}/UI_DownloadApp.cpp ${UI_LOGIN_DIR}/UI_DownloadApp.h ${UI_LOGIN_DIR}/UI_DownloadApp.ui
  ${UI_LOGIN_DIR}/UI_LoginCodeLineEdit.cpp ${UI_LOGIN_DIR}/UI_LoginCodeLineEdit.h
  ${UI_LOGIN_DIR}/UI_LoginInputLineEdit.cpp ${UI_LOGIN_DIR}/UI_LoginInputLineEdit.h
  ${UI_LOGIN_DIR}/UI_LoginLast.cpp ${UI_LOGIN_DIR}/UI_LoginLast.h ${UI_LOGIN_DIR}/UI_LoginLast.ui
  ${UI_LOGIN_DIR}/UI_LoginNext.cpp ${UI_LOGIN_DIR}/UI_LoginNext.h ${UI_LOGIN_DIR}/UI_LoginNext.ui
  ${UI_LOGIN_DIR}/UI_LoginTips.cpp ${UI_LOGIN_DIR}/UI_LoginTips.h ${UI_LOGIN_DIR}/UI_LoginTips.ui
  ${UI_LOGIN_DIR}/UI_MainLogin.cpp ${UI_LOGIN_DIR}/UI_MainLogin.h ${UI_LOGIN_DIR}/UI_MainLogin.ui
  ${UI_LOGIN_DIR}/UI_UpgradeNotice.cpp ${UI_LOGIN_DIR}/UI_UpgradeNotice.h ${UI_LOGIN_DIR}/UI_UpgradeNotice.ui
  ${UI_LOGIN_DIR}/UI_VerificationCode.cpp ${UI_LOGIN_DIR}/UI_VerificationCode.h
  ${UI_LOGIN_DIR}/UI_VerificationCode.ui)
set_target_properties(ombrel_ui_login PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(ombrel_ui_login PUBLIC ${OMBREL_CLIENT_SRC})
# The account area for its records and the machine's identifier.
target_link_libraries(ombrel_ui_login
  PUBLIC Qt5::Widgets ombrel_look ombrel_shell ombrel_account
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_ui_login)
