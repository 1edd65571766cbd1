// Start-up sequence of the viewer.
