# Lumtor: the thing-model manager. Exports only getSharedIotTingManager (version script).
add_library(Lumtor SHARED
  ${OMBREL_SDK_SRC}/api/tmp/IotThingImpl.cpp
  ${OMBREL_SDK_SRC}/api/tmp/IotThingManagerImpl.cpp)
target_include_directories(Lumtor PUBLIC ${OMBREL_SDK_INCLUDE} PRIVATE ${OMBREL_SDK_SRC})
target_link_libraries(Lumtor PRIVATE Parvex Brivel Melcast Threads::Threads)
target_link_options(Lumtor PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/lumtor.map")
set_target_properties(Lumtor PROPERTIES OUTPUT_NAME Lumtor LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/lumtor.map)
