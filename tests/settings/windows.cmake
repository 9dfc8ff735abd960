# The setup dialog, driven headless.
vexal_add_qtest(tst_setupform tst_setupform.cpp)
