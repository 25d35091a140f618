# The alarm-message page in the whole composition, as a user meets it through the main
# window, against the program's private test cloud; under a virtual X server as the client
# runs.
# It signs in with the account of tests/message/scenario.json.
ombrel_add_gtest(NAME main_message_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MessageWindowTest.cpp ${CMAKE_SOURCE_DIR}/tests/message/EventDays.cpp
  LIBS ombrel_main_testsupport UI CLOUD XVFB LABELS message)
target_include_directories(main_message_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/message)
target_compile_definitions(main_message_test PRIVATE MESSAGE_SCENARIO="${CMAKE_SOURCE_DIR}/tests/message/scenario.json")
