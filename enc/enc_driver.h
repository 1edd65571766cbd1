// The chart map type's hooks for its dialogs.
#pragma once

// The [Charts] settings changed: the open chart is drawn again with them.
void EncSettingsChanged();
