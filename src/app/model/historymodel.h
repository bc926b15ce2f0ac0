/*
 * Describes one transaction and the page of transactions around it. Each struct declares its
 * members first and then a tuple that ties them to JSON keys, so JSON handling follows the tuple
 * while equality follows the members. The two differ for morePage, which takes part in equality
 * but is not written.
 */
#pragma once
// Reply of "get_transaction_list": one page of the viewer's subscription transactions.
#include "model/envelope.h"

namespace historymodel {

// One subscription transaction.
struct Result {
    // An empty optional means that no value is held, which is not the same as a held 0 or an empty
    // text.
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> uniqueId;
    std::optional<qint64> packageId;
    std::optional<QString> description;
    // The amount is text here, while packagePrice below is a number, so "10" and 10.0 need a
    // conversion before they can be compared.
    std::optional<QString> price;
    std::optional<QString> transactionId;
    // Dates stay as the text received. Nothing here parses them, so a caller has to do so before
    // it counts days.
    std::optional<QString> expiryDate;
    std::optional<qint64> status;
    std::optional<QString> date;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    std::optional<qint64> isDelete;
    std::optional<qint64> isUpcoming;
    std::optional<QString> packageName;
    std::optional<double> packagePrice;  // a whole number is read too

    // The package price is compared as a double with no rounding tolerance.
    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("id", &Result::id),
        rec::field("user_id", &Result::userId),
        rec::field("unique_id", &Result::uniqueId),
        rec::field("package_id", &Result::packageId),
        rec::field("description", &Result::description),
        rec::field("price", &Result::price),
        rec::field("transaction_id", &Result::transactionId),
        rec::field("expiry_date", &Result::expiryDate),
        rec::field("status", &Result::status),
        rec::field("date", &Result::date),
        rec::field("created_at", &Result::createdAt),
        rec::field("updated_at", &Result::updatedAt),
        rec::field("is_delete", &Result::isDelete),
        rec::field("is_upcoming", &Result::isUpcoming),
        rec::field("package_name", &Result::packageName),
        rec::field("package_price", &Result::packagePrice),
    };
};

}  // namespace historymodel

// Paged like the other lists, except that "more_page" is read but never written.
struct HistoryModel {
    using Item = historymodel::Result;
    std::optional<qint64> status;
    std::optional<QString> message;
    // Entries keep the order of the list, and equality depends on that order.
    QList<historymodel::Result> result;
    std::optional<qint64> totalRows;
    std::optional<qint64> totalPage;
    std::optional<qint64> currentPage;
    // A page holding true here, written and read again, comes back with this empty and so no
    // longer equals the page it came from.
    std::optional<bool> morePage;

    bool operator==(const HistoryModel &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("status", &HistoryModel::status),
        rec::field("message", &HistoryModel::message),
        rec::field("result", &HistoryModel::result),
        rec::field("total_rows", &HistoryModel::totalRows),
        rec::field("total_page", &HistoryModel::totalPage),
        rec::field("current_page", &HistoryModel::currentPage),
        rec::field("more_page", &HistoryModel::morePage, rec::NoWrite),
    };
};

REC_EXTERN(historymodel::Result);
REC_EXTERN(HistoryModel);
