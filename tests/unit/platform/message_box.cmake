tesselka_add_gtest(message_box_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/message_box_test.cpp
  LIBS platform
  QT)

tesselka_add_gtest(host_services_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_services_test.cpp
  LIBS platform)
