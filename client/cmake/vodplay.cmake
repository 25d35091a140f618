# vodplay: recorded playback.
#   ombrel_vodmodel  the recording-list model VodModel and its records; pages that draw the
#                    recordings link this one, never the controllers
add_library(ombrel_vodmodel STATIC
  ${OMBREL_CLIENT_SRC}/Common/VodRecords.h
  ${OMBREL_CLIENT_SRC}/Common/VodModel.h
  ${OMBREL_CLIENT_SRC}/Common/VodModel.cpp)
target_include_directories(ombrel_vodmodel PUBLIC ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_vodmodel PUBLIC Qt5::Core ombrel_events PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_vodmodel)
