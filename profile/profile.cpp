// Profile store: see profile.h.
