#pragma once
#include <QStringList>

#include "platform/share.h"

namespace platform {

// Test stand-in: remembers what was shared.
class FakeShare : public Share {
public:
    QStringList shared;
    void share(const QString &text, const QString & = {}) override { shared.append(text); }
};

}  // namespace platform
