// Private Xvfb for window tests.
