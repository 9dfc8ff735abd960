# The postal code table and its search and import (vexal_core), and the three lookup dialogs
# (vexal_ui).
target_sources(vexal_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZipCode.cpp ${CMAKE_CURRENT_LIST_DIR}/ZipCode.h)
target_sources(vexal_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TPostForm.cpp ${CMAKE_CURRENT_LIST_DIR}/TPostForm.h)
