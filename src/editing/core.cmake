# core sources of this folder (vexal_core)
