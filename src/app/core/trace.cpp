#include "core/trace.h"

#ifdef QT_NO_DEBUG
Q_LOGGING_CATEGORY(lcTrace, "velmora.trace", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcTrace, "velmora.trace", QtDebugMsg)
#endif
