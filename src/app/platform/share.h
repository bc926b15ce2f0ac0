#pragma once
#include <QString>

namespace platform {

// Hands a text to the platform's share sheet.
class Share {
public:
    virtual ~Share() = default;
    virtual void share(const QString &text, const QString &subject = {}) = 0;
};

}  // namespace platform
