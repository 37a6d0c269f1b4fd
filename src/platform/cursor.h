// The pointer's display counter: raised by showing, lowered by hiding; the
// pointer is shown over the program's windows while the counter is 0 or more.
#pragma once

namespace platform {

// Raises (true) or lowers (false) the counter by one and returns its new value.
int ShowCursor(bool show);
// The counter as it stands.
int CursorCounter();
// Back to the starting counter 0, pointer shown (tests).
void ResetCursorCounter();

} // namespace platform
