#pragma once
// What the browser-layout detail pages open by address: the titles of a person, another title's
// details, the full list of related titles. The extra of each carries "details" as the opener.
#include <QString>

#include "model/contentdetailmodel.h"

namespace webdetail {

// The list of a cast member's titles.
void goByCast(qint64 id, const QString &name);
// Another title's details, in place of this page.
void goDetails(qint64 videoType, qint64 typeId, qint64 videoId, qint64 subVideoType);
// Every title related to the one with these ids.
void goRelated(qint64 videoId, qint64 typeId, qint64 videoType, qint64 subVideoType);
// The rent button's label: "Rent at just", a line break, the currency symbol and the price.
QString rentLabel(const contentdetailmodel::Result *record);

}  // namespace webdetail
