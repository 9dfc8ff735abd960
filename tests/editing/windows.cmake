# tests of the editing windows
vexal_add_qtest(tst_addedit tst_addedit.cpp)
vexal_add_gtest(test_saveperson UpdatePersonTest.cpp)
vexal_add_qtest(tst_deletesort tst_deletesort.cpp)
