# tests of the editing windows
