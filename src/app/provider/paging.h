#pragma once
// The paging rule of the paged lists: page 1 starts the list afresh, later pages are appended,
// and the list keeps one record per key, at the key's first position, holding its latest value.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "model/envelope.h"

namespace paging {

inline QString keyPart(const std::optional<qint64> &value) {
    return value ? QString::number(*value) : QStringLiteral("null");
}
inline QString keyPart(const std::optional<QString> &value) { return value ? *value : QStringLiteral("null"); }

// The parts joined by "-", an absent part as "null": key(12, 3, 1, 0) is "12-3-1-0".
template <class... Parts>
QString key(const Parts &...parts) {
    return QStringList{keyPart(parts)...}.join(QLatin1Char('-'));
}

// Catalogue items and home sections: id, type id, video type, sub-video type.
template <class R>
QString catalogueKey(const R &record) {
    return key(record.id, record.typeId, record.videoType, record.subVideoType);
}

// Walks the list in order; a record whose key was seen before replaces the value held at that
// key's first position.
template <class R, class KeyFn>
void dedupe(QList<R> &list, KeyFn &&keyOf) {
    QHash<QString, qsizetype> firstAt;
    firstAt.reserve(list.size());
    QList<R> out;
    out.reserve(list.size());
    for (R &record : list) {
        const QString k = keyOf(std::as_const(record));
        const auto found = firstAt.constFind(k);
        if (found != firstAt.cend()) {
            out[*found] = std::move(record);
        } else {
            firstAt.insert(k, out.size());
            out.push_back(std::move(record));
        }
    }
    list = std::move(out);
}

// How one paged load of one holder departs from the common shape.
struct Rules {
    bool clearFirstPageBeforeRequest = true;  // page 1 empties the list before it is asked for
    bool clearFirstPageOnReply = false;       // ... and again when its reply arrives
    bool resetEnvelope = true;                // the held page reply is emptied before the request
    bool lowerLoadMoreOnEmpty = true;         // a status-200 page without records lowers loadMore
    bool lowerLoadMoreOnOtherStatus = true;   // a reply with another status lowers loadMore
    bool firstPageSupersedes = true;          // page 1 drops the replies of pages still on their way
};

struct NoPreparation {
    template <class R>
    void operator()(R &) const {}
};

// Applies one received page to `list`. `pager` has the holder's setPagination and setLoadMore
// (each notifies). A status-200 page notifies through both (pagination, then load-more when the
// rules say so); another status through load-more at most.
template <class Pager, class Envelope, class R, class KeyFn, class Prepare = NoPreparation>
void applyPage(Pager &pager, const Envelope &page, qint64 pageNo, QList<R> &list, const Rules &rules,
               KeyFn &&keyOf, Prepare &&prepare = {}) {
    if (pageNo == 1 && rules.clearFirstPageOnReply) list = QList<R>();
    if (!isOk(page)) {
        if (rules.lowerLoadMoreOnOtherStatus) pager.setLoadMore(false);
        return;
    }
    // The records go in before the first notification: a first page that replaces the list must
    // never be seen empty, or every row shown would be put away and made again.
    for (R record : page.result) {
        prepare(record);
        list.push_back(std::move(record));
    }
    if (!page.result.isEmpty()) dedupe(list, keyOf);
    pager.setPagination(page.totalRows, page.totalPage, page.currentPage, page.morePage);
    if (page.result.isEmpty()) {
        if (rules.lowerLoadMoreOnEmpty) pager.setLoadMore(false);
        return;
    }
    pager.setLoadMore(false);
}

}  // namespace paging
