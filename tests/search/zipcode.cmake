# tests of the postal code table: the search and import core, and the three lookup dialogs
vexal_add_gtest(test_zipcode
  ${CMAKE_CURRENT_LIST_DIR}/zipcode_test.cpp ${CMAKE_CURRENT_LIST_DIR}/zipfixture.h)
vexal_add_qtest(tst_zipforms
  ${CMAKE_CURRENT_LIST_DIR}/zipforms_test.cpp ${CMAKE_CURRENT_LIST_DIR}/zipfixture.h)
# The window tests look for the full postal code list here (the core tests are told by the
# environment).
target_compile_definitions(tst_zipforms PRIVATE
  VEXAL_SHARED_DATA_DIR="${CMAKE_SOURCE_DIR}/../shared/data")
