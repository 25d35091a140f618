# account: the account-server HTTPS transport and crypto helpers, the protocol records,
# the request manager, the remembered account, the asynchronous HTTP handler and the
# signed-in account model.
add_library(ombrel_account STATIC
  ${OMBREL_CLIENT_SRC}/BL/utils/httpsrequest.cpp
  ${OMBREL_CLIENT_SRC}/BL/utils/httpsrequest.h
  ${OMBREL_CLIENT_SRC}/Common/AccountAnswers.cpp
  ${OMBREL_CLIENT_SRC}/Common/AccountAnswers.h
  ${OMBREL_CLIENT_SRC}/Common/AccountRecords.h
  ${OMBREL_CLIENT_SRC}/Common/AccountInfoModel.cpp
  ${OMBREL_CLIENT_SRC}/Common/AccountInfoModel.h
  ${OMBREL_CLIENT_SRC}/Common/EncrptyUserConfig.cpp
  ${OMBREL_CLIENT_SRC}/Common/EncrptyUserConfig.h
  ${OMBREL_CLIENT_SRC}/Common/NetworkHandler.cpp
  ${OMBREL_CLIENT_SRC}/Common/NetworkHandler.h
  ${OMBREL_CLIENT_SRC}/Common/RequestManage.cpp
  ${OMBREL_CLIENT_SRC}/Common/RequestManage.h)
set_target_properties(ombrel_account PROPERTIES AUTOMOC ON)
target_include_directories(ombrel_account PUBLIC ${OMBREL_CLIENT_SRC} ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_account
  PUBLIC Qt5::Core Qt5::Network ombrel_deployment
  PRIVATE PkgConfig::GLOG PkgConfig::JSONCPP CURL::libcurl OpenSSL::Crypto)
list(APPEND OMBREL_CLIENT_LIBS ombrel_account)
