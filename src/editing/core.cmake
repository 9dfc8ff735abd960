# core sources of this folder (vexal_core)
target_sources(vexal_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DeletePerson.cpp ${CMAKE_CURRENT_LIST_DIR}/DeletePerson.h
  ${CMAKE_CURRENT_LIST_DIR}/SortRecords.cpp ${CMAKE_CURRENT_LIST_DIR}/SortRecords.h)
