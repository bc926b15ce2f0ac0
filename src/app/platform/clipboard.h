/*
 * Text clipboard interface that keeps callers independent of the platform's implementation.
 */
#pragma once
#include <QString>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
    virtual QString text() = 0;
};

}  // namespace platform
