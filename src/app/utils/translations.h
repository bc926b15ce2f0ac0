#pragma once
#include <QHash>
#include <QObject>
#include <QQmlPropertyMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>
#include <functional>

// Marks an interface-text key where C++ code passes one, so that a test can find every key the
// code uses and check that the English catalogue holds it.
#define TEXT_KEY(key) QStringLiteral(key)

// The interface-text catalogue: key -> text for the 14 languages of "assets/locales/<code>.json".
// A key missing from the current language falls back to English, and a key missing from English
// shows as itself. Switching the language updates every text bound to `texts` at once.
class Translations : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
    // texts[key] in QML: the text of key in the current language (undefined for an unknown key).
    Q_PROPERTY(QQmlPropertyMap *texts READ texts CONSTANT)
public:
    static Translations &instance();
    static Translations *create(QQmlEngine *, QJSEngine *);

    // The language codes of the catalogue, in the order the application offers them.
    static const QStringList &supportedLanguages();

    // Reads the folder's English file, which must be present and readable. Another language is
    // read when it is first shown (one file, not fourteen, before the first picture); one that is
    // missing or unreadable is logged then and falls back to English.
    bool load(const QString &folder);
    bool isLoaded() const { return m_catalogue.contains(QStringLiteral("en")); }

    // Keeps the chosen language across starts: `read` gives the stored code (empty for none),
    // `write` stores a new choice.
    void setStore(std::function<QString()> read, std::function<void(const QString &)> write);
    // The stored language when there is one, else English.
    void selectStartLanguage();

    QString language() const { return m_language; }
    bool rightToLeft() const { return m_language == QLatin1String("ar"); }
    QQmlPropertyMap *texts() { return &m_texts; }

    // The text of key in the current language.
    Q_INVOKABLE QString text(const QString &key) const;
    // Switches the interface language; a code outside the catalogue is ignored.
    Q_INVOKABLE void setLanguage(const QString &code);

    // The keys of the English catalogue.
    QStringList keys() const;

signals:
    void languageChanged();

private:
    explicit Translations(QObject *parent = nullptr);
    void applyLanguage(const QString &code);
    void readLanguage(const QString &code);

    QString m_folder;
    // The languages whose file has been read, readable or not.
    QSet<QString> m_read;
    QHash<QString, QHash<QString, QString>> m_catalogue;
    QString m_language = QStringLiteral("en");
    QQmlPropertyMap m_texts;
    std::function<QString()> m_readStored;
    std::function<void(const QString &)> m_writeStored;
};
