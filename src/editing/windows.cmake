# windows of this folder (vexal_ui)
target_sources(vexal_ui PRIVATE
  PersonForm.cpp PersonForm.h
  TAddForms.cpp TAddForms.h
  TUpdateForm.cpp TUpdateForm.h)
# the saves behind the add and edit dialogs (vexal_core)
target_sources(vexal_core PRIVATE
  UpdatePerson.cpp UpdatePerson.h)
target_sources(vexal_ui PRIVATE TDeleteForm1.cpp TDeleteForm1.h)
