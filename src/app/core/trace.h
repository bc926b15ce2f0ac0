#pragma once
#include <QDebug>
#include <QLoggingCategory>

// Developer trace log: "name ========>>> value". Debug builds write it when the category is on
// (QT_LOGGING_RULES="velmora.trace.debug=true"); release builds contain no trace line at all, so no
// logging rule can bring user ids or search texts back into a log.
// Never pass a PIN, password, key, token, phone number, e-mail or one-time code.
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

#if defined(QT_NO_DEBUG) && !defined(VELMORA_NO_TRACE)
#define VELMORA_NO_TRACE
#endif

namespace core {
template <class Name, class Value>
void traceLine(const Name &name, const Value &value) {
    if (lcTrace().isDebugEnabled()) {
        QMessageLogger(nullptr, 0, nullptr, lcTrace().categoryName()).debug().noquote().nospace()
            << name << " ========>>> " << value;
    }
}
}  // namespace core

#ifdef VELMORA_NO_TRACE
// The arguments are still checked by the compiler, but never evaluated.
#define TRACE(name, value) static_cast<void>(sizeof((static_cast<void>(name), static_cast<void>(value), 0)))
#else
#define TRACE(name, value) ::core::traceLine((name), (value))
#endif
