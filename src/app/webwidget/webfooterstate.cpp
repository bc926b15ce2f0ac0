/*
 * Turns the data of three shared holders into plain lists and flags for the footer's QML, keeping
 * no copy of its own. Changes in the general and home holders, and the end of the footer's own
 * loads, all emit the one changed signal, on which QML reads the properties again. Selecting a
 * category goes the other way: it moves the tab in the home and section holders and starts the
 * section's requests. The holders are held by QPointer and may be gone, so the getters test them
 * before reading.
 */
#include "webwidget/webfooterstate.h"

#include "core/task.h"
#include "core/trace.h"
#include "provider/generalprovider.h"
#include "provider/holders.h"
#include "provider/homeprovider.h"
#include "provider/sectiondataprovider.h"
#include "utils/constant.h"

WebFooterState::WebFooterState(QObject *parent)
    : QObject(parent),
      m_general(Holders::general()),
      m_home(Holders::home()),
      m_sectionData(Holders::sectionData()) {
    // The description follows the general holder, the categories the home holder.
    connect(m_general.data(), &GeneralProvider::changed, this, &WebFooterState::changed);
    connect(m_home.data(), &HomeProvider::changed, this, &WebFooterState::changed);
}

void WebFooterState::start() { core::spawn(_getData(), "WebFooter _getData"); }

QCoro::Task<> WebFooterState::_getData() {
    // Both the footer and the holder can be destroyed while a request is awaited. The QPointers
    // turn null then and are tested after each wait, before anything is touched; the local copy of
    // the holder's pointer stays readable even without the footer.
    QPointer<WebFooterState> guard(this);
    QPointer<GeneralProvider> general = m_general;
    if (!general) co_return;
    // One after the other: both share the holder's one loading flag.
    co_await general->getPages();
    if (!guard || !general) co_return;
    co_await general->getSocialLinks();
    if (!guard) co_return;
    emit changed();
}

QString WebFooterState::description() const {
    return m_general ? m_general->appDescription().value_or(QString()) : QString();
}

bool WebFooterState::showSocial() const {
    // Hidden while the general holder loads anything, the pages included, as its loading flag does
    // not tell the requests apart. socialLinks() uses the same test, so the list is empty whenever
    // the flag is false.
    return m_general && !m_general->loading() && m_general->socialLinkModel().status == 200;
}

QVariantList WebFooterState::socialLinks() const {
    QVariantList links;
    if (!showSocial()) return links;
    for (const auto &link : m_general->socialLinkModel().result)
        links << QVariantMap{{QStringLiteral("image"), link.image.value_or(QString())},
                             {QStringLiteral("url"), link.url.value_or(QString())}};
    return links;
}

bool WebFooterState::showHelp() const {
    return m_general && !m_general->loading() && m_general->pagesModel().status == 200;
}

QVariantList WebFooterState::helpPages() const {
    QVariantList pages;
    if (!showHelp()) return pages;
    for (const auto &page : m_general->pagesModel().result)
        pages << QVariantMap{{QStringLiteral("title"), page.title.value_or(QString())},
                             {QStringLiteral("url"), page.url.value_or(QString())}};
    return pages;
}

bool WebFooterState::showTypes() const {
    // The categories come from the home holder but also wait for the general holder's loading
    // flag, so they stay hidden while the pages and social links load.
    return m_general && m_home && !m_general->loading() &&
           m_home->sectionTypeModel().status == 200 && !m_home->sectionTypeModel().result.isEmpty();
}

QVariantList WebFooterState::types() const {
    QVariantList types;
    if (!showTypes()) return types;
    for (const auto &type : m_home->sectionTypeModel().result)
        types << QVariantMap{{QStringLiteral("id"), type.id.value_or(0)},
                             {QStringLiteral("name"), type.name.value_or(QString())}};
    return types;
}

void WebFooterState::selectType(int index) {
    TRACE("footer category", index);
    TRACE("footer pages", m_newPage + QLatin1Char('/') + m_oldPage);
    // getTabData waits for nothing itself and QCoro tasks run at once, so the new tab is already
    // set when typeSelected goes out; only the two requests may still be running.
    core::spawn(getTabData(index), "WebFooter getTabData");
    emit typeSelected();
}

QCoro::Task<> WebFooterState::getTabData(int index) {
    if (!m_home || !m_sectionData) co_return;
    const auto &list = m_home->sectionTypeModel().result;
    // The index comes from the page while the list lives in the holder, so it is checked against
    // the list as it is now.
    if (index < 0 || index >= list.size()) co_return;
    const qint64 id = list[index].id.value_or(0);
    m_sectionData->setLoading();
    // Position 0 is the home tab: content type i is tab i + 1.
    setSelectedTab(index + 1);
    const rec::Json type(QString::number(id).toStdString());
    core::spawn(m_sectionData->getSectionBanner(type, QStringLiteral("2")),
                "WebFooter getSectionBanner");
    core::spawn(m_sectionData->getSectionList(type, QStringLiteral("2"), 1),
                "WebFooter getSectionList");
}

// Both holders must be alive, as getTabData has checked. For category 2, getTabData passes
// position 3 and both holders get 2 again.
void WebFooterState::setSelectedTab(int position) {
    // The home holder keeps the desktop's numbering: tab i + 1 is its type i.
    const int desktop = position - 1;
    m_home->setSelectedTab(desktop);
    // Choosing the category already selected leaves the position alone, while getTabData still
    // requests its data again.
    if (m_sectionData->lastTabPosition() != desktop) m_sectionData->setTabPosition(desktop);
}

QString WebFooterState::storeUrl(bool android) {
    return android ? Constant::androidAppUrl() : Constant::iosAppUrl();
}

void WebFooterState::openLink(const QString &url, bool openInNew) {
    core::spawn(_redirectToUrl(url, openInNew), "WebFooter _redirectToUrl");
}

// The address is taken by value: the coroutine can outlive the call to openLink, and a reference
// could then point to a string that is gone.
QCoro::Task<> WebFooterState::_redirectToUrl(QString url, bool openInNew) {
    TRACE("footer link", url);
    TRACE("footer new tab", openInNew);
    const QString answer = co_await m_jsHelper.callOpenTab(url, openInNew);
    TRACE("footer link answer", answer);
}
