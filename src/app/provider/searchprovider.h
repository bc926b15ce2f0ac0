#pragma once
#include "provider/holder.h"

// Registered with the other holders and otherwise empty; no screen looks it up.
class SearchProvider : public Holder {
    Q_OBJECT
public:
    explicit SearchProvider(QObject *parent);
};
