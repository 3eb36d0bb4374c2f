#include "standard_streams.h"

// Files are opened as handles here, which never take the place of a
// standard stream.
ClosedStreams FillClosedStandardStreams() { return {}; }
