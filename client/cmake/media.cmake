# media: the video views RenderViewMgr and CRenderYuv420p with their shaders, the audio
# output AudioPlay, the remembered live layout RememberPlayConfig and the records the play
# controllers share (MediaRecords.h). The play controllers build on it.
add_library(ombrel_media STATIC
  ${OMBREL_CLIENT_SRC}/Common/MediaRecords.h
  ${OMBREL_CLIENT_SRC}/Common/CRenderYuv420p.h
  ${OMBREL_CLIENT_SRC}/Common/CRenderYuv420p.cpp
  ${OMBREL_CLIENT_SRC}/Common/RenderViewMgr.h
  ${OMBREL_CLIENT_SRC}/Common/RenderViewMgr.cpp
  ${OMBREL_CLIENT_SRC}/Common/AudioPlay.h
  ${OMBREL_CLIENT_SRC}/Common/AudioPlay.cpp
  ${OMBREL_CLIENT_SRC}/Common/RememberPlayConfig.h
  ${OMBREL_CLIENT_SRC}/Common/RememberPlayConfig.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/shader/shaders.qrc)
set_target_properties(ombrel_media PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(ombrel_media PUBLIC ${OMBREL_CLIENT_SRC} ${OMBREL_CLIENT_SRC}/Common)
target_link_libraries(ombrel_media
  PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Multimedia zymedia
  PRIVATE PkgConfig::GLOG)
list(APPEND OMBREL_CLIENT_LIBS ombrel_media)
