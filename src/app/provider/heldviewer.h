#pragma once
// Whom a holder's lists were read for: what the backend answers depends on the viewer and on the
// kids profile, so lists kept after their page closed are shown again only to the same viewer.
#include <QString>

#include "webservice/sessionvalues.h"

namespace paging {

inline QString currentViewer() {
    return SessionValues::userID.value_or(QString()) + (SessionValues::userIsKid == true ? QStringLiteral("|kids")
                                                                                         : QStringLiteral("|"));
}

}  // namespace paging
