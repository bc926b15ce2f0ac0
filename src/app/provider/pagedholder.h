#pragma once
#include <QVariant>
#include <optional>

#include "provider/holder.h"

// A holder with one paged list: the paging fields of the last page received and the load-more
// flag the screen raises while it waits for a further page.
class PagedHolder : public Holder {
    Q_OBJECT
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    // Undefined in QML while absent.
    Q_PROPERTY(QVariant currentPage READ currentPageValue NOTIFY changed)
    Q_PROPERTY(QVariant totalPage READ totalPageValue NOTIFY changed)
    Q_PROPERTY(QVariant totalRows READ totalRowsValue NOTIFY changed)
    Q_PROPERTY(QVariant morePage READ morePageValue NOTIFY changed)
public:
    // Whether the holder's screens show the row count, and so whether setPagination keeps it.
    enum class RowCount { Kept, Ignored };

    bool loadMore() const { return m_loadMore; }
    std::optional<qint64> currentPage() const { return m_currentPage; }
    std::optional<qint64> totalPage() const { return m_totalPage; }
    std::optional<qint64> totalRows() const { return m_totalRows; }
    std::optional<bool> morePage() const { return m_morePage; }

    // Stores the paging fields the holder keeps, and notifies.
    void setPagination(std::optional<qint64> totalRows, std::optional<qint64> totalPage,
                       std::optional<qint64> currentPage, std::optional<bool> morePage);
    Q_INVOKABLE void setLoadMore(bool value);

protected:
    explicit PagedHolder(RowCount rowCount, QObject *parent = nullptr);

    // Makes every paging field absent, without notifying.
    void clearPaging();
    // What a failed load leaves: its loading flag and loadMore lowered, observers told, so a
    // screen shows its empty or retry state instead of a placeholder that never ends.
    void endFailedLoad(bool &loadingFlag);

    bool m_loadMore = false;

private:
    QVariant currentPageValue() const;
    QVariant totalPageValue() const;
    QVariant totalRowsValue() const;
    QVariant morePageValue() const;

    RowCount m_rowCount;
    std::optional<qint64> m_currentPage;
    std::optional<qint64> m_totalPage;
    std::optional<qint64> m_totalRows;
    std::optional<bool> m_morePage;
};
