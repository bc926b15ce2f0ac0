#pragma once
#include <QDebug>
#include <QLoggingCategory>

// Developer trace log: "name ========>>> value". Release builds leave the category silent;
// enable it with QT_LOGGING_RULES="velmora.trace.debug=true".
// Never pass a PIN, password, key, token, phone number, e-mail or one-time code.
Q_DECLARE_LOGGING_CATEGORY(lcTrace)

namespace core {
template <class Name, class Value>
void traceLine(const Name &name, const Value &value) {
    if (lcTrace().isDebugEnabled()) {
        QMessageLogger(nullptr, 0, nullptr, lcTrace().categoryName()).debug().noquote().nospace()
            << name << " ========>>> " << value;
    }
}
}  // namespace core

#define TRACE(name, value) ::core::traceLine((name), (value))
