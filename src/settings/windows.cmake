# The setup dialog: its work without a window (core) and the dialog with its colour pickers.
target_sources(vexal_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/TSetupActions.cpp ${CMAKE_CURRENT_SOURCE_DIR}/TSetupActions.h)
target_sources(vexal_ui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/TSetupColorPicker.cpp ${CMAKE_CURRENT_SOURCE_DIR}/TSetupColorPicker.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TSetupForm.cpp ${CMAKE_CURRENT_SOURCE_DIR}/TSetupForm.h)
