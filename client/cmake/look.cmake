# look: the style constants, the compiled-in images and translations and the small
# shared widgets (style-numbered push button, draggable dialog base, network notice,
# self-closing popup tip, round user picture), the web-address opener, the account masks
# and the picture loader with its limits.
#
# Images are rendered at build time from client/resources/images/images.tsv by the host
# tool ombrel_imagegen, from the icon set installed by scripts/setup.d/icons.sh.
# Translations are generated from client/resources/translations/texts.tsv (one .ts per
# brand and language) and compiled with lrelease.
set(LOOK_RES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources)
set(LOOK_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/look)
set(LOOK_IMAGE_TABLE ${LOOK_RES_DIR}/images/images.tsv)
set(LOOK_ICON_DIR ${LOOK_RES_DIR}/icons/node_modules/@tabler/icons)
set(OMBREL_LOOK_IMAGE_TABLE ${LOOK_IMAGE_TABLE} CACHE INTERNAL "")
set(OMBREL_LOOK_TEXT_TABLE ${LOOK_RES_DIR}/translations/texts.tsv CACHE INTERNAL "")

find_program(OMBREL_LRELEASE NAMES lrelease lrelease-qt5 HINTS /usr/lib/qt5/bin REQUIRED)
find_program(OMBREL_PYTHON3 NAMES python3 HINTS /usr/bin REQUIRED)

# ---- images ---------------------------------------------------------------------------
add_executable(ombrel_imagegen ${LOOK_RES_DIR}/images/generator/ombrel_imagegen.cpp)
target_link_libraries(ombrel_imagegen PRIVATE Qt5::Gui Qt5::Svg)
set_target_properties(ombrel_imagegen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LOOK_GEN_DIR}/tools)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LOOK_IMAGE_TABLE})
file(STRINGS ${LOOK_IMAGE_TABLE} look_rows REGEX "^[^#].*[^ ]")
set(look_images "")
set(look_qrc_files "")
foreach(row IN LISTS look_rows)
  string(REGEX MATCH "^([^ \t]+)[ \t]+([a-z]+)" _ "${row}")
  set(path ${CMAKE_MATCH_1})
  set(trees ${CMAKE_MATCH_2})
  set(roots "")
  if(trees STREQUAL "both" OR trees STREQUAL "navlo")
    list(APPEND roots imgnavlo/navloicon)
  endif()
  if(trees STREQUAL "both" OR trees STREQUAL "img")
    list(APPEND roots img/icon)
  endif()
  foreach(root IN LISTS roots)
    list(APPEND look_images ${LOOK_GEN_DIR}/images/${root}/${path})
    string(APPEND look_qrc_files "    <file alias=\"${root}/${path}\">images/${root}/${path}</file>\n")
  endforeach()
endforeach()

# The icon set's licence travels with the rendered images. The tool runs first, so a
# missing icon set is reported by its message rather than by a failed copy.
add_custom_command(
  OUTPUT ${look_images} ${LOOK_GEN_DIR}/licenses/tabler-icons-LICENSE.txt
  # Leak checking is off for the tool in sanitizer builds: Qt's offscreen platform keeps
  # its screen objects until exit.
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:ombrel_imagegen> ${LOOK_IMAGE_TABLE} ${LOOK_ICON_DIR}/icons ${LOOK_GEN_DIR}/images
  COMMAND ${CMAKE_COMMAND} -E copy ${LOOK_ICON_DIR}/LICENSE ${LOOK_GEN_DIR}/licenses/tabler-icons-LICENSE.txt
  DEPENDS ombrel_imagegen ${LOOK_IMAGE_TABLE} ${LOOK_RES_DIR}/icons/package-lock.json
  COMMENT "Rendering the client's images"
  VERBATIM)

# ---- translations -----------------------------------------------------------------------
set(look_translations "")
set(look_qrc_trans "")
foreach(brand Navlo Wex)
  foreach(lang zh_CN en_US)
    set(ts ${LOOK_GEN_DIR}/translate/${brand}_${lang}.ts)
    set(qm ${LOOK_GEN_DIR}/translate/${brand}_${lang}.qm)
    add_custom_command(
      OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${LOOK_GEN_DIR}/translate
      COMMAND ${OMBREL_PYTHON3} ${LOOK_RES_DIR}/translations/make_ts.py
              ${LOOK_RES_DIR}/translations/texts.tsv ${LOOK_RES_DIR}/translations/brands.tsv
              ${brand} ${lang} ${ts}
      COMMAND ${OMBREL_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${LOOK_RES_DIR}/translations/make_ts.py ${LOOK_RES_DIR}/translations/texts.tsv
              ${LOOK_RES_DIR}/translations/brands.tsv
      COMMENT "Compiling translations ${brand}_${lang}"
      VERBATIM)
    list(APPEND look_translations ${qm})
    string(APPEND look_qrc_trans "    <file alias=\"trans/translate/${brand}_${lang}.qm\">translate/${brand}_${lang}.qm</file>\n")
  endforeach()
endforeach()

set(look_qrc ${LOOK_GEN_DIR}/look_resources.qrc)
file(WRITE ${look_qrc}.in
  "<RCC>\n  <qresource prefix=\"/\">\n${look_qrc_files}${look_qrc_trans}"
  "    <file alias=\"licenses/tabler-icons-LICENSE.txt\">licenses/tabler-icons-LICENSE.txt</file>\n"
  "  </qresource>\n</RCC>\n")
configure_file(${look_qrc}.in ${look_qrc} COPYONLY)
qt5_add_resources(look_rcc_sources ${look_qrc})

# ---- library --------------------------------------------------------------------------
add_library(ombrel_look STATIC
  ${OMBREL_CLIENT_SRC}/Common/SharedConstants.cpp
  ${OMBREL_CLIENT_SRC}/Common/SharedConstants.h
  ${OMBREL_CLIENT_SRC}/Common/Translate.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_PushButton.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_PushButton.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_MoveWidget.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_MoveWidget.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_NetworkTips.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_NetworkTips.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_NetworkTips.ui
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_PopupTips.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_PopupTips.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/UI_PopupTips.ui
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/RoundPicture.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/RoundPicture.h
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/WebAddress.cpp
  ${OMBREL_CLIENT_SRC}/UI/MainWindow/WebAddress.h
  ${OMBREL_CLIENT_SRC}/Common/AccountMasks.cpp
  ${OMBREL_CLIENT_SRC}/Common/AccountMasks.h
  ${OMBREL_CLIENT_SRC}/Common/PictureLoader.cpp
  ${OMBREL_CLIENT_SRC}/Common/PictureLoader.h
  ${OMBREL_CLIENT_SRC}/Common/PictureLimits.h
  ${look_rcc_sources})
target_include_directories(ombrel_look PUBLIC ${OMBREL_CLIENT_SRC})
target_link_libraries(ombrel_look PUBLIC Qt5::Widgets PRIVATE ombrel_deployment PkgConfig::GLOG)
set_target_properties(ombrel_look PROPERTIES AUTOMOC ON AUTOUIC ON)
list(APPEND OMBREL_CLIENT_LIBS ombrel_look)
