/*
 * Reports a task's failure, with its place and reason, to TRACE and the log.
 */
#include "core/task.h"

Q_LOGGING_CATEGORY(lcTask, "velmora.task")

namespace core {
void reportSpawnFailure(const char *where, const char *what) {
    TRACE(where, what);
    qCWarning(lcTask).noquote() << "task" << where << "failed:" << what;
}
}  // namespace core
