#pragma once
#include "provider/holder.h"

// Registered with the other holders and otherwise empty; no screen looks it up.
class SectionByTypeProvider : public Holder {
    Q_OBJECT
public:
    explicit SectionByTypeProvider(QObject *parent);
};
