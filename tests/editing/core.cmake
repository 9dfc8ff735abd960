# tests of the editing core
vexal_add_gtest(test_editing_core
  ${CMAKE_CURRENT_LIST_DIR}/DeletePersonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SortRecordsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SortWorkFileTest.cpp)
