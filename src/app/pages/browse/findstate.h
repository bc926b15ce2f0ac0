#pragma once
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <chrono>

#include "utils/pagingtrigger.h"

namespace core {
class ClockTimer;
}
class FindProvider;
class RefreshRunner;

// The search screen: a search for the whole text once the viewer pauses typing (only the latest
// text's hits are shown), page by page, and voice input through the platform's recogniser. The
// hits live in the search holder, which keeps them when the screen closes: shown again, the
// screen comes back with its text and hits and reads them afresh.
class FindState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fromPage MEMBER m_fromPage NOTIFY changed)
    // The field's text; set by the screen from a voice result, otherwise follows the field.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // "shimmer", "empty", "failed" (the search got no usable reply: the error state with its
    // retry, never "no results") or "grid".
    Q_PROPERTY(QString listView READ listView NOTIFY changed)
    // The last search or further page got no usable reply; with hits shown they stay, with the
    // failure and a retry over them.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    // The hits shown are those of a typed text, not the titles listed before anything is typed.
    Q_PROPERTY(bool showsResults READ showsResults NOTIFY changed)
    Q_PROPERTY(bool loadMore READ loadMore NOTIFY changed)
    Q_PROPERTY(bool isListening READ isListening NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QString currencySymbol READ currencySymbol CONSTANT)
    // The leading icon is a back arrow: opened from home, or by address with an earlier address
    // to return to (the browser layout has no other way back from this page).
    Q_PROPERTY(bool showBack READ showBack NOTIFY changed)
public:
    static constexpr std::chrono::milliseconds kVoiceCheck{10000};
    // How long the field must rest before its text is searched: a search per keystroke would
    // send one request per letter and flash every partial word's hits.
    static constexpr std::chrono::milliseconds kTypingPause{350};

    explicit FindState(QObject *parent = nullptr);
    ~FindState() override;

    const QString &text() const { return m_text; }
    QString listView() const;
    bool loadFailed() const { return m_failed != Failed::None; }
    bool showsResults() const { return !m_searched.isEmpty(); }
    bool loadMore() const;
    bool isListening() const;
    bool refreshing() const;
    QString currencySymbol() const;
    bool showBack() const;

    // After the first frame: the titles shown before anything is typed.
    Q_INVOKABLE void start();
    // The viewer changed the field (typing, deleting, pasting): searched once typing pauses.
    Q_INVOKABLE void textEdited(const QString &text);
    // The close button of the field.
    Q_INVOKABLE void clearText();
    // Enter in the field: the text waiting for the typing pause is searched at once.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void endReached();
    // The failure's retry: the search (or the further page) that failed goes again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void startVoice();
    // The leading icon: closes the screen when it was opened from home; by address, goes back in
    // the address history.
    Q_INVOKABLE void back();
    Q_INVOKABLE void open(int row);

    QCoro::Task<> getData();
    QCoro::Task<> getTabData();

signals:
    void changed();
    void textChanged();
    // The results scroll back to their top (over 100 ms).
    void scrollToTop();

private:
    // `fromTop`: the results scroll back to their top (not when the page is shown again).
    QCoro::Task<> getTabData(bool fromTop);
    void setText(const QString &text);
    QCoro::Task<> fetchNewPageData(qint64 current);
    void onSpeechResult(const QString &words);
    void voiceCheck();
    void stopListening();

    FindProvider *findProvider;
    RefreshRunner *m_refresh;
    core::ClockTimer *m_voiceCheck;
    core::ClockTimer *m_typingPause;
    PagingTrigger m_paging;
    QString m_fromPage;
    QString m_text;
    // The text whose hits are asked for or shown.
    QString m_searched;
    quint64 m_entry;  // the place in the browser layout's history the page was made for
    bool m_started = false;
    bool m_returning = false;  // shown again, with a text to search afresh
    bool m_asked = false;  // a search has been asked for
    // What failed last: nothing, the first page of the text, or a further page.
    enum class Failed { None, Search, FurtherPage };
    Failed m_failed = Failed::None;
    quint64 m_searchRun = 0;  // tells the latest search from those it replaced
    QCoro::Task<> searched(QCoro::Task<> load, Failed kind);
};
