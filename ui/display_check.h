#pragma once

// Whether every windowing platform Qt would try can reach no display: no X
// server and no Wayland compositor answers. Qt itself then aborts with a
// message about its platform plugins that suggests reinstalling, which is
// not what is wrong. Any other platform counts as reachable, so that its own
// failures keep Qt's own message.
bool noDisplayReachable();
