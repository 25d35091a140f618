# The personal centre and the user-information editor joined to the main window: the popup
# and the editor in the window under a virtual X server, and in the whole composition
# against the program's private test cloud (sign-out, nickname and picture).
ombrel_add_gtest(NAME main_personal_join_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersonalJoinTest.cpp
  LIBS ombrel_main_testsupport UI XVFB LABELS main personal)
ombrel_add_gtest(NAME main_personal_session_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersonalSessionTest.cpp
  LIBS ombrel_main_testsupport ombrel_personal_cloudsupport UI CLOUD LABELS main personal)

ombrel_add_gallery_screens(SOURCES ${CMAKE_CURRENT_LIST_DIR}/PersonalMainScreens.cpp LIBS ombrel_ui_main)
