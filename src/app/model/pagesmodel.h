/*
 * Describes one information page and wraps it in ListEnvelope to form the reply. A page is given
 * by its address and labels; its content is not part of the row.
 */
#pragma once
// Reply of "get_pages": the information pages (about, privacy, terms, ...).
#include "model/envelope.h"

namespace pagesmodel {

// There is no id, so a caller has to tell pages apart by their text members.
struct Result {
    std::optional<QString> title;
    std::optional<QString> pageName;
    std::optional<QString> url;
    std::optional<QString> icon;
    std::optional<QString> pageSubtitle;

    bool operator==(const Result &) const = default;
    static constexpr auto fields = std::tuple{
        rec::field("title", &Result::title),
        rec::field("page_name", &Result::pageName),
        rec::field("url", &Result::url),
        rec::field("icon", &Result::icon),
        rec::field("page_subtitle", &Result::pageSubtitle),
    };
};

}  // namespace pagesmodel

using PagesModel = ListEnvelope<pagesmodel::Result>;

REC_EXTERN(pagesmodel::Result);
REC_EXTERN(PagesModel);
