#pragma once
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <optional>

#include "model/searchmodel.h"
#include "provider/pagedholder.h"
#include "provider/recordlistmodel.h"
#include "provider/requestgeneration.h"

// The search page's hits, page by page, and the state of its voice input. The page searches on
// every change of the text, so several searches can be on their way at once: only the replies
// of the latest search text are held.
class FindProvider : public PagedHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool isListening READ isListening NOTIFY changed)
    Q_PROPERTY(QString lastWords READ lastWords NOTIFY changed)
    Q_PROPERTY(QVariantMap searchModel READ searchModelValue NOTIFY changed)
    Q_PROPERTY(KeyedListModel *searchDataList READ searchDataListModel CONSTANT)
public:
    explicit FindProvider(QObject *parent);
    static FindProvider *create(QQmlEngine *, QJSEngine *);

    bool loading() const { return m_loading; }
    bool isListening() const { return m_isListening; }
    const QString &lastWords() const { return m_lastWords; }
    const SearchModel &searchModel() const { return m_searchModel; }
    const QList<searchmodel::Result> &searchDataList() const { return m_searchDataList; }
    // The text of the search whose hits are held; none before the first search or after a clear.
    const std::optional<QString> &searchText() const { return m_searchText; }
    // A search is held, and it was made for the viewer and profile now signed in.
    bool heldForViewer() const;

    // "" lists titles before anything is typed. Page 1, or a page of another text than the one
    // searched last, drops the pages still on their way.
    QCoro::Task<> getSearchContent(QString searchText, qint64 pageNo);
    Q_INVOKABLE void clearSearchData();
    Q_INVOKABLE void setSpeechListening(bool value);
    Q_INVOKABLE void setSpeechLastWord(const QString &words);
    // The recogniser's availability: nothing is stored; notifies.
    Q_INVOKABLE void setSpeechEnabled(bool value);
    Q_INVOKABLE void setLoading();
    // Lowers the listening flag and forgets the last words, as the recogniser stops with the page
    // that used it; the hits stay for the page shown next. Observers are not notified.
    void stopSpeech();
    // Lowers every flag, forgets the last words and empties the reply and the hits; the paging
    // fields stay.
    void clearProvider();

private:
    QVariantMap searchModelValue() const;
    KeyedListModel *searchDataListModel();

    SearchModel m_searchModel;
    QList<searchmodel::Result> m_searchDataList;
    bool m_loading = false;
    bool m_isListening = false;
    QString m_lastWords;
    std::optional<QString> m_searchText;  // the text the current generation serves
    QString m_viewer;                     // whom it was asked for
    RequestGeneration m_generation;
    RecordListModel<searchmodel::Result> *m_listModel = nullptr;
};
