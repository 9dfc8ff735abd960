# windows of this folder (vexal_ui)
