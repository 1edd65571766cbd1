// The splash window: the product picture with company word, version and build date.
#pragma once

// Timed (start-up): closes itself after 3 seconds or when clicked. Untimed (Help, About):
// stays until clicked.
void ShowSplash(bool timed);
