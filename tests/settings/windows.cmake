# The setup dialog, driven headless.
