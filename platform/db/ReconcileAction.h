#pragma once

// Skip leaves the change pending; Abort also leaves every later error pending; Merge takes the
// server's current values as the record's original ones and keeps the change pending, so that it
// applies next time; Correct keeps the change with the new values the handler corrected; Cancel
// undoes the change; Refresh undoes it and takes the server's current values.
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };
