# tests of the editing core
