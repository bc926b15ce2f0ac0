/*
 * Holds the paging state that paging::applyPage reports for each page, first through setPagination
 * and then, where its rules say so, through setLoadMore. Absent fields stay absent all the way to
 * QML.
 */
#include "provider/pagedholder.h"

#include "core/trace.h"

namespace {
// A held 0 or false stays a value; only an absent field gives the invalid QVariant.
template <class T>
QVariant orUndefined(const std::optional<T> &value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
template <class T>
QString traced(const std::optional<T> &value) {
    if (!value) return QStringLiteral("null");
    // QString::number would print a bool as 1 or 0.
    if constexpr (std::is_same_v<T, bool>) return *value ? QStringLiteral("true") : QStringLiteral("false");
    else return QString::number(*value);
}
}  // namespace

PagedHolder::PagedHolder(RowCount rowCount, QObject *parent) : Holder(parent), m_rowCount(rowCount) {}

void PagedHolder::setPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                                std::optional<qint64> currentPage, std::optional<bool> morePage) {
    TRACE("setPagination totalRows", traced(totalRows));
    TRACE("setPagination totalPage", traced(totalPage));
    TRACE("setPagination currentPage", traced(currentPage));
    TRACE("setPagination morePage", traced(morePage));
    // With RowCount::Ignored the total stays absent, whatever the reply carries.
    if (m_rowCount == RowCount::Kept) m_totalRows = totalRows;
    m_totalPage = totalPage;
    m_currentPage = currentPage;
    m_morePage = morePage;
    // One notification after all the fields are set, so observers never see two pages mixed.
    notifyListeners();
}

void PagedHolder::setLoadMore(bool value) {
    TRACE("setLoadMore", value);
    m_loadMore = value;
    notifyListeners();
}

void PagedHolder::clearPaging() {
    m_totalRows.reset();
    m_totalPage.reset();
    m_currentPage.reset();
    m_morePage.reset();
}

// The loading flag belongs to the caller and comes by reference, so both flags drop before the
// single notification.
void PagedHolder::endFailedLoad(bool &loadingFlag) {
    loadingFlag = false;
    m_loadMore = false;
    notifyListeners();
}

QVariant PagedHolder::currentPageValue() const { return orUndefined(m_currentPage); }
QVariant PagedHolder::totalPageValue() const { return orUndefined(m_totalPage); }
QVariant PagedHolder::totalRowsValue() const { return orUndefined(m_totalRows); }
QVariant PagedHolder::morePageValue() const { return orUndefined(m_morePage); }
